#pragma once
// The character sets of stored fonts, kept so that a list that hides fonts
// lacking a character of the preview text opens each font file once rather
// than on every recompute. Entries are keyed by the font's id and digest, so
// a font read again from a changed file is loaded anew. At most `capacity`
// sets are kept (a set takes 8 KiB per Unicode plane it touches); the least
// recently used goes first. A font that cannot be opened is not remembered:
// its file may come back.
//
// Main thread only, like the lists that ask.

#include "foundation/CharacterSet.h"
#include "storage/ManagedFont.h"

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace glyphora {

class CharacterSetCache {
public:
    // Reads a font's character set; none when the font cannot be opened.
    using Loader = std::function<std::optional<CharacterSet>(const ManagedFont&)>;

    explicit CharacterSetCache(Loader load, std::size_t capacity = 1024);

    // The font's set; null when the font cannot be opened.
    std::shared_ptr<const CharacterSet> characterSet(const ManagedFont& font);
    // Whether the font's set holds every scalar of the UTF-8 text (true for
    // the empty text, false for a font that cannot be opened).
    bool covers(const ManagedFont& font, std::string_view text);

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const CharacterSet> set;
    };
    Loader load_;
    std::size_t capacity_;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

} // namespace glyphora
