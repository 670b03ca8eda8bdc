#include "foundation/TextHelpers.h"

#include "foundation/DJB2Hasher.h"
#include "foundation/UnicodeScalars.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <unordered_set>

namespace glyphora {

namespace {

// Spaces and tabs: the space separators (Zs) and U+0009, no line breaks.
bool isWhitespace(char32_t scalar)
{
    return scalar == U'\t' || u_charType(static_cast<UChar32>(scalar)) == U_SPACE_SEPARATOR;
}

bool isUppercaseLetter(char32_t scalar)
{
    const auto type = u_charType(static_cast<UChar32>(scalar));
    return type == U_UPPERCASE_LETTER || type == U_TITLECASE_LETTER;
}

bool isLowercaseLetter(char32_t scalar)
{
    return u_charType(static_cast<UChar32>(scalar)) == U_LOWERCASE_LETTER;
}

bool inSet(std::u32string_view set, char32_t scalar)
{
    return set.find(scalar) != std::u32string_view::npos;
}

// A character belongs to a set of scalars when every scalar of it does.
bool characterInSet(std::string_view character, std::u32string_view set)
{
    if (character.empty())
        return false;
    for (std::size_t offset = 0; offset < character.size();) {
        if (!inSet(set, nextScalar(character, offset)))
            return false;
    }
    return true;
}

// `text` without leading and trailing spaces and tabs; the bytes in between
// are kept as they are.
std::string_view trimSpacesAndTabs(std::string_view text)
{
    std::size_t first = text.size();
    std::size_t end = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (!isWhitespace(nextScalar(text, offset))) {
            first = std::min(first, start);
            end = offset;
        }
    }
    return first < end ? text.substr(first, end - first) : std::string_view();
}

// The words of `text`: runs of characters that are not separators.
std::vector<std::string_view> words(std::string_view text, std::u32string_view separators)
{
    std::vector<std::string_view> result;
    const char* wordStart = nullptr;
    const char* wordEnd = nullptr;
    for (std::string_view character : graphemeClusters(text)) {
        if (characterInSet(character, separators)) {
            if (wordStart)
                result.emplace_back(wordStart, static_cast<std::size_t>(wordEnd - wordStart));
            wordStart = nullptr;
        } else {
            if (!wordStart)
                wordStart = character.data();
            wordEnd = character.data() + character.size();
        }
    }
    if (wordStart)
        result.emplace_back(wordStart, static_cast<std::size_t>(wordEnd - wordStart));
    return result;
}

std::string joined(const std::vector<std::string_view>& characters, std::size_t from, std::size_t to)
{
    std::string result;
    for (std::size_t i = from; i < to; ++i)
        result += characters[i];
    return result;
}

} // namespace

std::optional<std::string> stringFromFourCharCode(std::uint32_t code)
{
    std::string text(4, '\0');
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>((code >> (24 - 8 * i)) & 0xFF);
        if (byte >= 0x80)
            return std::nullopt;
        text[static_cast<std::size_t>(i)] = static_cast<char>(byte);
    }
    return text;
}

std::vector<std::string> multiLocalized(std::string_view text, std::string_view separator)
{
    std::vector<std::string> pieces;
    const char* pieceStart = nullptr;
    const char* pieceEnd = nullptr;
    auto flush = [&] {
        if (pieceStart)
            pieces.emplace_back(trimSpacesAndTabs(std::string_view(pieceStart, static_cast<std::size_t>(pieceEnd - pieceStart))));
        pieceStart = nullptr;
    };
    for (std::string_view character : graphemeClusters(text)) {
        if (character == separator) {
            flush();
        } else {
            if (!pieceStart)
                pieceStart = character.data();
            pieceEnd = character.data() + character.size();
        }
    }
    flush();
    return pieces;
}

std::string splitCamelCase(std::string_view text)
{
    const std::u32string scalars = unicodeScalars(text);
    std::string result;
    result.reserve(text.size() + text.size() / 4);
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (i > 0 && !isWhitespace(scalars[i - 1]) && isUppercaseLetter(c)) {
            const bool startsWord = i + 1 < scalars.size() ? isLowercaseLetter(scalars[i + 1])
                                                           : !isUppercaseLetter(scalars[i - 1]);
            if (startsWord)
                result.push_back(' ');
        }
        appendUTF8(result, c);
    }
    return result;
}

void appendInterpolation(std::string& text, std::optional<double> value, int decimals)
{
    if (!value) {
        text += "nil";
        return;
    }
    const double factor = std::pow(10.0, std::clamp(decimals, 0, 10));
    const double rounded = std::round(*value * factor) / factor;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, rounded);
    const std::string_view written(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    text += written;
    // A whole number reads as a double only with its ".0".
    if (written.find_first_of(".eni") == std::string_view::npos)
        text += ".0";
}

std::vector<std::string> commonComponents(const std::vector<std::string>& texts, std::u32string_view separators,
                                          bool caseSensitive)
{
    std::vector<std::string> result;
    if (texts.empty())
        return result;
    auto comparable = [&](std::string_view word) { return caseSensitive ? std::string(word) : lowercased(word); };
    std::vector<std::unordered_set<std::string>> others;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        std::unordered_set<std::string> set;
        for (std::string_view word : words(texts[i], separators))
            set.insert(comparable(word));
        others.push_back(std::move(set));
    }
    for (std::string_view word : words(texts.front(), separators)) {
        const std::string key = comparable(word);
        if (std::ranges::all_of(others, [&](const auto& set) { return set.contains(key); }))
            result.emplace_back(word);
    }
    return result;
}

std::string longestCommonPrefix(const std::vector<std::string>& texts, std::optional<std::u32string_view> boundaries)
{
    if (texts.empty())
        return {};
    // Byte order of UTF-8 is the order of the scalars.
    const std::string* smallest = &texts.front();
    const std::string* largest = &texts.front();
    for (const auto& text : texts) {
        if (text < *smallest)
            smallest = &text;
        else if (text > *largest)
            largest = &text;
    }
    const auto small = graphemeClusters(*smallest);
    const auto large = graphemeClusters(*largest);
    std::size_t common = 0;
    while (common < small.size() && common < large.size() && small[common] == large[common])
        ++common;

    if (!boundaries || boundaries->empty() || common == small.size())
        return joined(small, 0, common);

    // Back from the first character after the prefix to a boundary...
    std::optional<std::size_t> boundary;
    for (std::size_t i = common + 1; i-- > 0;) {
        if (characterInSet(small[i], *boundaries)) {
            boundary = i;
            break;
        }
    }
    if (!boundary)
        return {};
    // ...and on to the last character before it that is not one.
    for (std::size_t i = *boundary; i-- > 0;) {
        if (!characterInSet(small[i], *boundaries))
            return joined(small, 0, i + 1);
    }
    return joined(small, 0, *boundary + 1);
}

std::string replacingCharacters(std::string_view text, std::u32string_view set, std::string_view replacement)
{
    std::string result;
    result.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        if (inSet(set, nextScalar(text, offset)))
            result += replacement;
        else
            result += text.substr(start, offset - start);
    }
    return result;
}

std::string_view utf8Prefix(std::string_view text, std::size_t bytes)
{
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string truncate(std::string_view text, std::size_t length, std::string_view trailing)
{
    const auto characters = graphemeClusters(text);
    if (characters.size() <= length)
        return std::string(text);
    return joined(characters, 0, length) + std::string(trailing);
}

std::string leftPadding(std::string_view text, std::size_t length, std::string_view pad)
{
    const auto characters = graphemeClusters(text);
    if (characters.size() >= length)
        return joined(characters, characters.size() - length, characters.size());
    std::string result;
    for (std::size_t i = characters.size(); i < length; ++i)
        result += pad;
    result += text;
    return result;
}

std::string unicodeRepresentation(std::string_view text)
{
    std::string result;
    for (char32_t scalar : unicodeScalars(text)) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "\\u{%02X}", static_cast<unsigned>(scalar));
        result += buffer;
    }
    return result;
}

std::int64_t djb2hash(std::string_view text)
{
    DJB2Hasher hasher(DJB2Hasher::seed);
    return hasher.combine(text);
}

std::string lowercased(std::string_view text)
{
    std::string result;
    icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(result);
    return result;
}

bool isUppercaseCharacter(std::string_view character)
{
    const auto text = icu::UnicodeString::fromUTF8(icu::StringPiece(character.data(), static_cast<int32_t>(character.size())));
    icu::UnicodeString upper = text;
    icu::UnicodeString lower = text;
    upper.toUpper(icu::Locale::getRoot());
    lower.toLower(icu::Locale::getRoot());
    return upper == text && lower != text;
}

bool isWhiteSpaceOrNewline(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isNewline(char32_t c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

namespace {

std::string trimmingScalars(std::string_view text, bool (*trimmed)(char32_t))
{
    const std::u32string scalars = unicodeScalars(text);
    auto first = std::find_if_not(scalars.begin(), scalars.end(), trimmed);
    auto last = std::find_if_not(scalars.rbegin(), std::make_reverse_iterator(first), trimmed).base();
    return utf8String(std::u32string(first, last));
}

} // namespace

std::string trimmingWhiteSpaceAndNewlines(std::string_view text)
{
    return trimmingScalars(text, isWhiteSpaceOrNewline);
}

std::string trimmingNewlines(std::string_view text)
{
    return trimmingScalars(text, isNewline);
}

std::string safeFileComponent(std::string_view name, std::string_view fallback, std::size_t maxBytes)
{
    std::string safe;
    safe.reserve(name.size());
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        safe += (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F) ? '_' : c;
    }
    safe.erase(0, std::min(safe.find_first_not_of(". "), safe.size()));
    safe = std::string(utf8Prefix(safe, maxBytes));
    return safe.empty() ? std::string(fallback) : safe;
}

namespace {

// The user's collation at primary strength with numeric ordering, or the root
// collation when the locale is plain "C": ICU's POSIX tailoring orders upper
// and lower case apart, which the case-insensitive order must not. Made once;
// comparing through a const collator is safe from several threads.
const icu::Collator* fileManagerCollator()
{
    static const std::unique_ptr<icu::Collator> collator = [] {
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX")
            locale = icu::Locale::getRoot();
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> made(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !made)
            return std::unique_ptr<icu::Collator>();
        made->setStrength(icu::Collator::PRIMARY);
        made->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        if (U_FAILURE(status))
            return std::unique_ptr<icu::Collator>();
        return made;
    }();
    return collator.get();
}

} // namespace

int localizedStandardCompare(std::string_view a, std::string_view b)
{
    if (const icu::Collator* collator = fileManagerCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        UCollationResult result = collator->compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                                                        icu::StringPiece(b.data(), static_cast<int32_t>(b.size())),
                                                        status);
        if (U_SUCCESS(status))
            return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
    }
    // Without ICU's data, plain byte order keeps sorting deterministic.
    return a < b ? -1 : a == b ? 0 : 1;
}

std::string localizedStandardSortKey(std::string_view text)
{
    const icu::Collator* collator = fileManagerCollator();
    if (!collator)
        return std::string(text);
    const icu::UnicodeString string =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::string key(64, '\0');
    int32_t length = collator->getSortKey(string, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    if (length > int32_t(key.size())) {
        key.resize(std::size_t(length));
        length = collator->getSortKey(string, reinterpret_cast<uint8_t*>(key.data()), int32_t(key.size()));
    }
    key.resize(std::size_t(std::max(length, 1)) - 1); // without the closing zero byte
    return key;
}

} // namespace glyphora
