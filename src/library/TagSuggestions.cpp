#include "library/TagSuggestions.h"

#include "foundation/StorePredicate.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace glyphora {

namespace {

// The first position at or after `from` where the folded query starts in the folded candidate.
std::optional<std::size_t> findFolded(const MatchText& candidate, const MatchText& query, std::size_t from)
{
    if (query.size() > candidate.size())
        return std::nullopt;
    if (candidate.isPlain() && query.isPlain()) {
        const std::size_t at = candidate.foldedText().find(query.foldedText(), from);
        return at == std::string::npos ? std::nullopt : std::optional(at);
    }
    for (std::size_t at = from; at + query.size() <= candidate.size(); ++at) {
        bool same = true;
        for (std::size_t k = 0; k < query.size() && same; ++k)
            same = candidate.folded(at + k) == query.folded(k);
        if (same)
            return at;
    }
    return std::nullopt;
}

bool isTagDelimiter(char32_t scalar) { return scalar == U'#' || scalar == U':'; }

} // namespace

MatchText::MatchText(std::string_view text) : text(text)
{
    // Plain ASCII without a carriage return (which joins a following line
    // feed) is one character per byte, and folding only lowers its letters:
    // most tag names take this road, without a break iterator or a folder.
    plain_ = std::all_of(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
    if (plain_) {
        folded_.resize(text.size());
        std::transform(text.begin(), text.end(), folded_.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        return;
    }
    const auto clusters = graphemeClusters(this->text);
    exactEnds_.reserve(clusters.size());
    foldedEnds_.reserve(clusters.size());
    for (auto cluster : clusters) {
        exactEnds_.push_back(std::uint32_t(cluster.data() + cluster.size() - this->text.data()));
        // An ASCII character folds by lowering its letters, as above.
        if (cluster.size() == 1 && static_cast<unsigned char>(cluster[0]) < 0x80 && cluster[0] != '\r')
            folded_ += cluster[0] >= 'A' && cluster[0] <= 'Z' ? char(cluster[0] - 'A' + 'a') : cluster[0];
        else
            folded_ += foldForComparison(std::string(cluster), true);
        foldedEnds_.push_back(std::uint32_t(folded_.size()));
    }
}

std::string_view MatchText::exact(std::size_t i) const
{
    if (plain_)
        return std::string_view(text).substr(i, 1);
    const std::uint32_t begin = i == 0 ? 0 : exactEnds_[i - 1];
    return std::string_view(text).substr(begin, exactEnds_[i] - begin);
}

std::string_view MatchText::folded(std::size_t i) const
{
    if (plain_)
        return std::string_view(folded_).substr(i, 1);
    const std::uint32_t begin = i == 0 ? 0 : foldedEnds_[i - 1];
    return std::string_view(folded_).substr(begin, foldedEnds_[i] - begin);
}

double matchScore(std::string_view candidate, std::string_view query)
{
    if (candidate == query)
        return 1;
    if (candidate.empty() || query.empty())
        return 0;
    return matchScore(MatchText(candidate), MatchText(query));
}

namespace {

// matchScore() of two plain texts, byte by byte: the same rules without a
// view per character, for the keystroke that scores a library's 100,000
// tag names.
double plainMatchScore(const MatchText& c, const MatchText& q)
{
    const std::string& exact = c.text;
    const std::string& folded = c.foldedText();
    const std::string& query = q.foldedText();
    const double cn = double(exact.size()), qn = double(query.size());
    std::size_t start = 0, end = exact.size();
    if (query.size() >= 3 && query.size() <= exact.size()) {
        if (const std::size_t p = folded.find(query); p != std::string::npos) {
            const double base = qn / cn;
            if (p == 0)
                return 0.9 + 0.1 * base;
            if (exact[p - 1] == '/')
                return 0.85 + 0.15 * base;
            if (exact[p - 1] == ' ')
                return 0.8 + 0.2 * base;
            start = p;
            end = p + query.size();
        }
    }
    double running = 0;
    for (std::size_t k = 0; k < query.size(); ++k) {
        const void* at = start < end ? std::memchr(folded.data() + start, query[k], end - start) : nullptr;
        if (!at)
            return 0;
        const std::size_t i = std::size_t(static_cast<const char*>(at) - folded.data());
        double score;
        if (i == start)
            score = i == 0 ? 0.7 + 0.2 : 0.7;
        else
            score = exact[i - 1] == ' ' || exact[i - 1] == '/' ? 0.7 + 0.1 : 0.1;
        if (exact[i] == q.text[k])
            score += 0.1;
        running += score;
        start = i + 1;
    }
    return (running / cn + running / qn) / 2;
}

} // namespace

double matchScore(const MatchText& c, const MatchText& q)
{
    if (c.text == q.text)
        return 1;
    if (c.text.empty() || q.text.empty())
        return 0;
    if (c.isPlain() && q.isPlain())
        return plainMatchScore(c, q);
    const double cn = double(c.size()), qn = double(q.size());

    std::size_t start = 0, end = c.size();
    if (q.size() >= 3) {
        if (auto p = findFolded(c, q, 0)) {
            const double base = qn / cn;
            if (*p == 0)
                return 0.9 + 0.1 * base;
            if (c.exact(*p - 1) == "/")
                return 0.85 + 0.15 * base;
            if (c.exact(*p - 1) == " ")
                return 0.8 + 0.2 * base;
            start = *p;
            end = *p + q.size();
        }
    }
    double running = 0;
    for (std::size_t k = 0; k < q.size(); ++k) {
        std::optional<std::size_t> found;
        for (std::size_t i = start; i < end && !found; ++i)
            if (c.folded(i) == q.folded(k))
                found = i;
        if (!found)
            return 0;
        const std::size_t i = *found;
        double score;
        if (i == start)
            score = i == 0 ? 0.7 + 0.2 : 0.7;
        else
            score = c.exact(i - 1) == " " || c.exact(i - 1) == "/" ? 0.7 + 0.1 : 0.1;
        if (c.exact(i) == q.exact(k))
            score += 0.1;
        running += score;
        start = i + 1;
    }
    return (running / cn + running / qn) / 2;
}

const std::vector<Tag>& TagSuggestions::defaultSuggestions()
{
    static const std::vector<Tag> defaults{Tag::user(), Tag::active(), Tag::inverse(Tag::active()),
                                           Tag::inverse(Tag::tagged())};
    return defaults;
}

std::vector<Tag> TagSuggestions::suggestedTags(std::string_view word) const { return suggestedTags(word, 0); }

std::vector<Tag> TagSuggestions::suggestedTags(std::string_view word, int inversions) const
{
    // A second "!" inverts a list of inverse tags only, and those are left
    // out: the answer is empty, however many more follow. Stopping there
    // keeps a word of thousands of "!" from recursing as deep.
    if (inversions > 1)
        return {};
    std::u32string scalars = unicodeScalars(trimmingWhiteSpaceAndNewlines(word));
    const auto first = std::find_if_not(scalars.begin(), scalars.end(), isTagDelimiter);
    const auto last = std::find_if_not(scalars.rbegin(), std::make_reverse_iterator(first), isTagDelimiter).base();
    std::u32string trimmed(first, last);
    if (trimmed.empty())
        return defaultSuggestions();
    if (trimmed.front() == U'!') {
        std::vector<Tag> inverted;
        for (auto& tag : suggestedTags(utf8String(trimmed.substr(1)), inversions + 1))
            if (tag.kind() != Tag::Kind::inverse)
                inverted.push_back(Tag::inverse(std::move(tag)));
        return inverted;
    }
    const std::string w = utf8String(trimmed);
    std::vector<std::pair<double, const Tag*>> scored;
    for (const auto& tag : allTags)
        if (const double score = matchScore(tag.id(), w); score > 0)
            scored.emplace_back(score, &tag);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<Tag> tags;
    tags.reserve(scored.size());
    for (const auto& [score, tag] : scored)
        tags.push_back(*tag);
    return tags;
}

} // namespace glyphora
