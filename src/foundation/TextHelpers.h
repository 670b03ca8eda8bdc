#pragma once
// Text operations used across the program: four-character codes of font
// tables and axes, splitting localised message lists, readable words from
// programmatic names, numbers for diagnostic text, shared words of a group of
// names, and a few small conveniences. Text is UTF-8; "character" means a
// user-perceived character (an extended grapheme cluster).

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

// The 32-bit code of a four-letter tag, first letter in the most significant
// byte ("wght" gives 0x77676874). The tag must be four ASCII characters; any
// other text is a programming error (a compile error in a constant).
constexpr std::uint32_t fourCharCode(std::string_view tag)
{
    if (tag.size() != 4)
        throw std::invalid_argument("a four-character code needs exactly four ASCII characters");
    std::uint32_t code = 0;
    for (char c : tag) {
        if (static_cast<unsigned char>(c) >= 0x80)
            throw std::invalid_argument("a four-character code needs exactly four ASCII characters");
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return code;
}

// The four bytes of a code as text, most significant first, when every byte
// is below 0x80 (a zero byte gives a NUL character); nothing otherwise.
std::optional<std::string> stringFromFourCharCode(std::uint32_t code);

// The pieces of `text` between occurrences of the character `separator`,
// empty pieces left out, each trimmed of spaces and tabs (not line breaks).
// A piece of spaces only stays, as an empty text.
std::vector<std::string> multiLocalized(std::string_view text, std::string_view separator);

// Inserts a space before each capital that starts a new word: fontFeature
// becomes "font Feature", HTMLParser "HTML Parser"; fooBAR stays.
std::string splitCamelCase(std::string_view text);

// Appends `value` rounded to `decimals` (clamped to 0...10, halves away from
// zero) as the shortest text that reads back as the same double, a whole
// number with ".0"; an absent value appends "nil".
void appendInterpolation(std::string& text, std::optional<double> value, int decimals);

// The words of the first text, in its order and with its repeats, that occur
// among the words of every text. Words are split at characters all of whose
// scalars are in `separators`; empty words are left out.
std::vector<std::string> commonComponents(const std::vector<std::string>& texts, std::u32string_view separators,
                                          bool caseSensitive);

// The order in which a file manager lists names: case and accents ignored,
// digits compared as numbers ("Fonts 2" before "Fonts 10"), by the collation
// of the user's locale (the root collation for the plain "C" locale). Below
// zero when a comes first, zero when the two rank alike, above zero otherwise.
// Any thread may call it.
int localizedStandardCompare(std::string_view a, std::string_view b);
// A key whose byte order is that comparison's order: texts that compare
// alike have equal keys. For sorting many texts by one key each.
std::string localizedStandardSortKey(std::string_view text);

// The common prefix of the texts; with boundary characters, cut back to the
// last boundary and without trailing boundaries ("Helvetica Neue Bold" and
// "Helvetica Neue Light" with a space as boundary give "Helvetica Neue").
std::string longestCommonPrefix(const std::vector<std::string>& texts,
                                std::optional<std::u32string_view> boundaries = std::nullopt);

// Every scalar of `text` that is in `set` replaced by `replacement`.
std::string replacingCharacters(std::string_view text, std::u32string_view set, std::string_view replacement);

// The longest prefix of UTF-8 `text` with at most `bytes` bytes that does not
// cut a character's byte sequence.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes);

// `text` when it has at most `length` characters, else its first `length`
// characters followed by `trailing`.
std::string truncate(std::string_view text, std::size_t length, std::string_view trailing);

// Exactly `length` characters: the last ones of `text`, or `pad` (one
// character) repeated in front.
std::string leftPadding(std::string_view text, std::size_t length, std::string_view pad);

// Each scalar as \u{XX} in upper-case hexadecimal, at least two digits.
std::string unicodeRepresentation(std::string_view text);

// The DJB2 hash of the text, started at 5381.
std::int64_t djb2hash(std::string_view text);

// The text in lower case by the Unicode rules of no particular language
// ("Ë.TTF" gives "ë.ttf"), so that the result is the same on every machine.
std::string lowercased(std::string_view text);
// Whether a user-perceived character is upper case by the Unicode case
// mappings: upper-casing leaves it as it is and lower-casing changes it.
bool isUppercaseCharacter(std::string_view character);

// Whether a scalar is Unicode White_Space; line breaks are among them.
bool isWhiteSpaceOrNewline(char32_t scalar);
// Whether a scalar breaks a line (LF, VT, FF, CR, NEL, LS, PS).
bool isNewline(char32_t scalar);
// The text without Unicode white space and line breaks at its ends.
std::string trimmingWhiteSpaceAndNewlines(std::string_view text);
// The text without line breaks (isNewline) at its ends.
std::string trimmingNewlines(std::string_view text);

// `name` as one file-name component for a file handed to other programs: "/",
// "\", NUL and other control characters become "_", leading dots and spaces
// go (no hidden file, never "." or ".."), and it is cut to `maxBytes` between
// characters. `fallback` when nothing is left.
std::string safeFileComponent(std::string_view name, std::string_view fallback, std::size_t maxBytes = 200);

} // namespace glyphora
