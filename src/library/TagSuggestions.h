#pragma once
// The tags offered while the user types a tag word in the search field ("#"
// or ":" and letters), and the score of a typed word against a candidate
// text, also used by the tag search of the quick-attach popover. Pure
// functions; positions and lengths count user-perceived characters, and case
// and diacritics are folded as the store's filters fold them.

#include "library/Tag.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// A text as matchScore() reads it: its user-perceived characters, each also
// folded. A candidate scored on every keystroke is prepared once. Plain ASCII
// (most tag names) keeps only the text and its lower-cased copy, one
// character per byte; other texts keep their characters and folded
// characters back to back with where each ends. A library's worth of tags
// is prepared at once, so no character gets a string of its own.
struct MatchText {
    explicit MatchText(std::string_view text);
    std::string text;
    // How many user-perceived characters.
    std::size_t size() const { return plain_ ? text.size() : exactEnds_.size(); }
    // Character i as written, and folded (case and diacritics).
    std::string_view exact(std::size_t i) const;
    std::string_view folded(std::size_t i) const;
    // One byte per character, folded by lower-casing alone.
    bool isPlain() const { return plain_; }
    // The folded text: the characters' folded forms back to back.
    const std::string& foldedText() const { return folded_; }

private:
    bool plain_ = true;
    std::string folded_;
    // Only for texts that are not plain: the end of each character in text
    // and in folded_.
    std::vector<std::uint32_t> exactEnds_;
    std::vector<std::uint32_t> foldedEnds_;
};

// How well `query` matches `candidate`, from 0 (no match) to 1 (the same
// text): a whole-word match at the start, after "/" or after a space scores
// highest; otherwise every character of the query must be found in order.
double matchScore(std::string_view candidate, std::string_view query);
double matchScore(const MatchText& candidate, const MatchText& query);

struct TagSuggestions {
    // The candidates in the order the tag provider gave them.
    std::vector<Tag> allTags;

    // What an empty word offers: user, active, not active, not tagged.
    static const std::vector<Tag>& defaultSuggestions();

    // The tags for a typed tag word (delimiter included), best first: the
    // defaults for a word of delimiters and white space; for "!word" the
    // inverses of the word's tags (inverse tags left out); else the tags
    // whose id matches the word, by score, equal scores in the order of
    // allTags.
    std::vector<Tag> suggestedTags(std::string_view word) const;

private:
    std::vector<Tag> suggestedTags(std::string_view word, int inversions) const;
};

} // namespace glyphora
