#pragma once
// Groups and orders the cells of the characters panel: one group of all
// characters, one per writing script, one per kind of character (numerals,
// currency and mathematical signs...) and one of the unmapped glyphs; each in
// the alphabetic, code point or glyph order. Also the panel's search.
// Stateless; any thread may call it.

#include "detail/CharacterItem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace glyphora {

class CharGrouper {
public:
    struct Group {
        enum class Kind { script, category, all, unmapped };
        enum class Category { letter, numeral, currency, math, punctuation, symbol, other, privateUse };

        Kind kind = Kind::all;
        std::string scriptCode;              // script only: an ISO 15924 code (Latn)
        Category category = Category::letter; // category only

        static Group script(std::string code) { return Group{Kind::script, std::move(code), Category::letter}; }
        static Group ofCategory(Category c) { return Group{Kind::category, {}, c}; }
        static Group all() { return Group{Kind::all, {}, Category::letter}; }
        static Group unmapped() { return Group{Kind::unmapped, {}, Category::letter}; }

        friend bool operator==(const Group& a, const Group& b)
        {
            if (a.kind != b.kind)
                return false;
            if (a.kind == Kind::script)
                return a.scriptCode == b.scriptCode;
            if (a.kind == Kind::category)
                return a.category == b.category;
            return true;
        }

        // The title the panel shows: the locale's name of the script (the
        // code itself when it has none), the category's name, "All
        // Characters", "Additional Glyphs".
        std::string localizedName() const;
        static std::string localizedName(Category category);
        // The user's locale's name of a script code capitalised, or none.
        static std::optional<std::string> scriptDisplayName(const std::string& code);
    };
    struct GroupHash {
        std::size_t operator()(const Group& group) const;
    };
    using Groups = std::unordered_map<Group, std::vector<CharacterItem>, GroupHash>;

    enum class Order { alphabetic, unicode, glyph };
    static constexpr Order allOrders[] = {Order::alphabetic, Order::unicode, Order::glyph};
    static std::string localizedName(Order order);
    // The stored preference: 1 unicode, 2 glyph, anything else alphabetic.
    static Order order(std::int64_t rawValue);

    // The classification of one character, from its collation anchor when
    // it has one that is a scalar.
    struct CharInfo {
        CharacterItem item;
        Group::Category category = Group::Category::other;
        bool isOtherLetter = false;
        bool isLowerLetter = false;
        bool isBaseLetter = false;
        std::vector<std::string> scripts;
        std::optional<std::uint32_t> anchor;
        std::int8_t suborder = 0;

        explicit CharInfo(CharacterItem item);
        // The letter's text for comparing: the anchor's when it is a scalar.
        std::string displayText() const;
    };

    // Every list in the order; `all` always present, the other groups only
    // with items. Items that rank alike keep the order of `items`.
    static Groups group(const std::vector<CharacterItem>& items, Order order);

    // The items sorted in the order (stable), for the grouping and its tests.
    static std::vector<CharInfo> sorted(const std::vector<CharacterItem>& items, Order order);

    // The glyph names of a face as the search compares them, lowercased:
    // made once when the face is loaded and shared by every search of it.
    using SearchNames = std::shared_ptr<const std::vector<std::string>>;
    static SearchNames searchNames(const std::vector<std::string>& glyphNames);

    // The search of the panel: none when the trimmed text is empty (nothing
    // to filter), else the matching items: for one character the character
    // itself and the characters named after it as a word; for longer texts
    // the code points (decimal, hexadecimal, "U+" hexadecimal), the names
    // and range names, and the glyph names (given as searchNames() makes
    // them) holding the text in any case.
    static std::optional<std::vector<CharacterItem>> search(const std::string& text,
                                                            const std::vector<CharacterItem>& items,
                                                            const std::vector<std::string>& searchNames);
};

} // namespace glyphora
