#pragma once
// The reference of a keystroke's tag matching: the same tags matched and
// ordered the plainest way, over bytes. Each id is lowered once (ASCII only,
// as the matching prepares its ids once); a keystroke keeps the ids that hold
// every byte of the lowered text in order, scores them by where the first
// byte was found, orders them best first (equal scores in their own order)
// and copies the tags out. What it leaves out (grapheme clusters, accent and
// case folding beyond ASCII, whole-word scoring) is what the real matching
// pays for on top.

#include "library/Tag.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphora::bench {

class PlainTagMatch {
public:
    explicit PlainTagMatch(std::vector<Tag> tags) : tags_(std::move(tags))
    {
        lowered_.reserve(tags_.size());
        for (const Tag& tag : tags_)
            lowered_.push_back(lowered(tag.id()));
    }

    std::vector<Tag> matching(std::string_view typed) const
    {
        const std::string query = lowered(typed);
        std::vector<std::pair<double, const Tag*>> scored;
        for (std::size_t i = 0; i < lowered_.size(); ++i)
            if (const double score = scoreOf(lowered_[i], query); score > 0)
                scored.emplace_back(score, &tags_[i]);
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<Tag> found;
        found.reserve(scored.size());
        for (const auto& entry : scored)
            found.push_back(*entry.second);
        return found;
    }

private:
    static std::string lowered(std::string_view text)
    {
        std::string out(text);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }

    static double scoreOf(const std::string& id, const std::string& query)
    {
        if (query.empty())
            return 1;
        std::size_t at = id.find(query.front());
        if (at == std::string::npos)
            return 0;
        const std::size_t first = at;
        for (std::size_t q = 1; q < query.size(); ++q) {
            at = id.find(query[q], at + 1);
            if (at == std::string::npos)
                return 0;
        }
        return 1.0 / double(1 + first);
    }

    std::vector<Tag> tags_;
    std::vector<std::string> lowered_;
};

} // namespace glyphora::bench
