#include "detail/CharGrouper.h"

#include "detail/ScriptDetector.h"
#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "parsing/DataReader.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_set>

namespace glyphora {

namespace {

using Category = CharGrouper::Group::Category;

bool isScalar(std::uint32_t value) { return value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF); }

Category categoryOf(std::uint32_t scalar)
{
    switch (u_charType(static_cast<UChar32>(scalar))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER:
        return Category::letter;
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
        return Category::numeral;
    case U_CURRENCY_SYMBOL:
        return Category::currency;
    case U_MATH_SYMBOL:
        return Category::math;
    case U_CONNECTOR_PUNCTUATION:
    case U_DASH_PUNCTUATION:
    case U_START_PUNCTUATION:
    case U_END_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION:
    case U_OTHER_PUNCTUATION:
        return Category::punctuation;
    case U_OTHER_SYMBOL:
        return Category::symbol;
    case U_PRIVATE_USE_CHAR:
        return Category::privateUse;
    default:
        return Category::other;
    }
}

bool isBaseLetter(std::uint32_t s)
{
    return (s >= 0x41 && s <= 0x5A) || (s >= 0x61 && s <= 0x7A) || (s >= 0x391 && s <= 0x3A9)
        || (s >= 0x3B1 && s <= 0x3C9) || (s >= 0x410 && s <= 0x44F) || (s >= 0x5D0 && s <= 0x5EA);
}

// The rank of one item in the alphabetic order. Letters of one script list
// compare by base letter, not other letter (Lo), not lowercase, then text
// and suborder; letters of different script lists by their lists' first
// texts, then as one list; every other kind by anchor (or scalar) and
// suborder. The extraction index decides last.
struct AlphabeticKey {
    int category = 0;
    std::int64_t anchor = 0;
    std::size_t scriptRank = 0;
    int flags = 0;
    std::string text;
    int suborder = 0;
    std::size_t index = 0;

    friend bool operator<(const AlphabeticKey& a, const AlphabeticKey& b)
    {
        return std::tie(a.category, a.anchor, a.scriptRank, a.flags, a.text, a.suborder, a.index)
            < std::tie(b.category, b.anchor, b.scriptRank, b.flags, b.text, b.suborder, b.index);
    }
};

std::string joined(const std::vector<std::string>& parts)
{
    std::string text;
    for (const auto& part : parts)
        text += part + ",";
    return text;
}

std::vector<std::size_t> alphabeticPermutation(const std::vector<CharGrouper::CharInfo>& infos)
{
    std::vector<AlphabeticKey> keys(infos.size());
    // The first (smallest) text of each script list ranks the lists.
    std::map<std::string, std::string> firstTextOfList;
    for (std::size_t i = 0; i < infos.size(); ++i) {
        const auto& info = infos[i];
        AlphabeticKey& key = keys[i];
        key.category = static_cast<int>(info.category);
        key.suborder = info.suborder;
        key.index = i;
        if (info.category != Category::letter) {
            key.anchor = info.anchor ? std::int64_t(*info.anchor) : std::int64_t(info.item.scalar);
            continue;
        }
        key.flags = (info.isBaseLetter ? 0 : 4) | (info.isOtherLetter ? 2 : 0) | (info.isLowerLetter ? 1 : 0);
        key.text = localizedStandardSortKey(info.displayText());
        auto [entry, inserted] = firstTextOfList.try_emplace(joined(info.scripts), key.text);
        if (!inserted && key.text < entry->second)
            entry->second = key.text;
    }
    std::vector<std::pair<std::string, std::string>> lists;
    for (const auto& [list, text] : firstTextOfList)
        lists.emplace_back(text, list);
    std::sort(lists.begin(), lists.end());
    std::map<std::string, std::size_t> rankOfList;
    for (std::size_t rank = 0; rank < lists.size(); ++rank)
        rankOfList[lists[rank].second] = rank;
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (infos[i].category == Category::letter)
            keys[i].scriptRank = rankOfList[joined(infos[i].scripts)];

    std::vector<std::size_t> order(infos.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

std::string upperCased(const std::string& text)
{
    icu::UnicodeString string = icu::UnicodeString::fromUTF8(text);
    string.toUpper(icu::Locale::getRoot());
    std::string result;
    string.toUTF8String(result);
    return result;
}

std::optional<std::uint32_t> parseUnsigned(std::string_view text, int base)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        if (digit >= base)
            return std::nullopt;
        value = value * std::uint64_t(base) + std::uint64_t(digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

bool isWordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether `name` holds `letter` as a word of its own (\b letter \b).
bool containsWord(const std::string& name, char letter)
{
    for (std::size_t at = name.find(letter); at != std::string::npos; at = name.find(letter, at + 1)) {
        const bool startsWord = at == 0 || !isWordCharacter(name[at - 1]);
        const bool endsWord = at + 1 == name.size() || !isWordCharacter(name[at + 1]);
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

const std::string* individualName(std::uint32_t scalar)
{
    const auto& names = DataReader::sharedCharNames().names;
    const auto found = names.find(scalar);
    return found == names.end() ? nullptr : &found->second;
}

std::vector<CharacterItem> searchCharacter(const std::string& text, const std::vector<CharacterItem>& items)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    std::string composed = text;
    if (U_SUCCESS(status) && nfc) {
        const icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
        if (U_SUCCESS(status)) {
            composed.clear();
            normalized.toUTF8String(composed);
        }
    }
    const std::u32string scalars = unicodeScalars(composed);
    std::vector<CharacterItem> result;
    if (scalars.empty())
        return result;
    std::optional<std::uint32_t> exact;
    for (const CharacterItem& item : items)
        if (item.scalar == scalars.front()) {
            result.push_back(item);
            exact = item.scalar;
            break;
        }
    const std::u32string upper = unicodeScalars(upperCased(composed));
    const char32_t first = upper.empty() ? 0 : upper.front();
    if (!((first >= U'A' && first <= U'Z') || (first >= U'0' && first <= U'9')))
        return result;
    for (const CharacterItem& item : items) {
        if (exact && item.scalar == *exact)
            continue;
        if (const std::string* name = individualName(item.scalar); name && containsWord(*name, char(first)))
            result.push_back(item);
    }
    return result;
}

bool isNameText(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' || c == '(' || c == '/'
            || c == ')';
    });
}

std::vector<CharacterItem> searchText(const std::string& trimmed, const std::vector<CharacterItem>& items,
                                      const std::vector<std::string>& loweredNames)
{
    const std::string upper = upperCased(trimmed);
    const std::optional<std::uint32_t> decimal = parseUnsigned(upper, 10);
    const std::optional<std::uint32_t> hexadecimal =
        parseUnsigned(std::string_view(upper).starts_with("U+") ? std::string_view(upper).substr(2) : upper, 16);

    std::vector<CharacterItem> result;
    std::unordered_set<std::uint32_t> found;
    // Unmapped glyphs have no code point: "0" does not find them.
    for (const CharacterItem& item : items)
        if (item.isMapped() && (item.scalar == decimal || item.scalar == hexadecimal)) {
            result.push_back(item);
            found.insert(item.scalar);
        }
    std::unordered_set<std::uint32_t> named;
    if (isNameText(upper)) {
        std::vector<const DataReader::CodePointRange*> ranges;
        for (const auto& range : DataReader::sharedCharNames().ranges)
            if (range.name.find(upper) != std::string::npos)
                ranges.push_back(&range.range);
        for (const CharacterItem& item : items) {
            if (!item.isMapped())
                continue;
            const std::string* name = individualName(item.scalar);
            bool matches = name && name->find(upper) != std::string::npos;
            if (!matches)
                matches = std::any_of(ranges.begin(), ranges.end(),
                                      [&](const auto* range) { return range->contains(item.scalar); });
            if (matches) {
                named.insert(item.scalar);
                if (!found.contains(item.scalar))
                    result.push_back(item);
            }
        }
    }
    const std::string needle = lowercased(trimmed);
    for (const CharacterItem& item : items) {
        if (item.glyph >= loweredNames.size() || found.contains(item.scalar) || named.contains(item.scalar))
            continue;
        if (loweredNames[item.glyph].find(needle) != std::string::npos)
            result.push_back(item);
    }
    return result;
}

} // namespace

std::size_t CharGrouper::GroupHash::operator()(const Group& group) const
{
    std::size_t seed = std::hash<int>()(static_cast<int>(group.kind));
    if (group.kind == Group::Kind::script)
        seed ^= std::hash<std::string>()(group.scriptCode) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    else if (group.kind == Group::Kind::category)
        seed ^= std::hash<int>()(static_cast<int>(group.category)) + 0x9e3779b9 + (seed << 6) + (seed >> 2);
    return seed;
}

std::optional<std::string> CharGrouper::Group::scriptDisplayName(const std::string& code)
{
    return ScriptDetector().isoScriptName(ScriptDetector::ScriptCode(code));
}

std::string CharGrouper::Group::localizedName(Category category)
{
    switch (category) {
    case Category::letter:
        return tr("characters.group.letter", "Letter", "Character group letter");
    case Category::numeral:
        return tr("characters.group.numeral", "Numeral", "Character group numeral");
    case Category::currency:
        return tr("characters.group.currency", "Currency", "Character group currency");
    case Category::math:
        return tr("characters.group.math", "Math", "Character group math");
    case Category::punctuation:
        return tr("characters.group.punctuation", "Punctuation", "Character group punctuation");
    case Category::symbol:
        return tr("characters.group.symbol", "Symbol", "Character group symbol");
    case Category::other:
        return tr("characters.group.other", "Other", "Character group other");
    case Category::privateUse:
        return tr("characters.group.private", "Private", "Character group private use area");
    }
    return {};
}

std::string CharGrouper::Group::localizedName() const
{
    switch (kind) {
    case Kind::script: {
        if (auto name = scriptDisplayName(scriptCode))
            return *name;
        icu::UnicodeString capitalised = icu::UnicodeString::fromUTF8(scriptCode);
        capitalised.toTitle(nullptr, icu::Locale::getDefault());
        std::string text;
        capitalised.toUTF8String(text);
        return text;
    }
    case Kind::category:
        return localizedName(category);
    case Kind::all:
        return tr("characters.group.all", "All Characters", "Character group for all characters");
    case Kind::unmapped:
        return tr("characters.group.glyphs", "Additional Glyphs",
                  "Character group for unmapped glyphs (not mapped to a unicode character)");
    }
    return {};
}

std::string CharGrouper::localizedName(Order order)
{
    switch (order) {
    case Order::alphabetic:
        return tr("characters.order.alphabetic", "Alphabetic", "Character order alphabetic");
    case Order::unicode:
        return tr("characters.order.unicode", "Unicode", "Character order unicode");
    case Order::glyph:
        return tr("characters.order.glyph", "Glyph", "Character order by glyph");
    }
    return {};
}

CharGrouper::Order CharGrouper::order(std::int64_t rawValue)
{
    return rawValue == 1 ? Order::unicode : rawValue == 2 ? Order::glyph : Order::alphabetic;
}

CharGrouper::CharInfo::CharInfo(CharacterItem value) : item(std::move(value))
{
    std::uint32_t base = item.scalar;
    if (const auto reorder = DataReader::sharedCollation()(item.scalar)) {
        anchor = reorder->anchor;
        suborder = reorder->suborder;
        if (isScalar(reorder->anchor))
            base = reorder->anchor;
    }
    category = categoryOf(base);
    const auto type = u_charType(static_cast<UChar32>(base));
    isOtherLetter = type == U_OTHER_LETTER;
    isLowerLetter = type == U_LOWERCASE_LETTER;
    isBaseLetter = glyphora::isBaseLetter(base);
    for (const auto& code : DataReader::sharedCharScripts()(base))
        scripts.push_back(code.rawValue);
}

std::string CharGrouper::CharInfo::displayText() const
{
    if (anchor && isScalar(*anchor))
        return DataReader::text(*anchor).value_or(item.stringValue);
    return item.stringValue;
}

std::vector<CharGrouper::CharInfo> CharGrouper::sorted(const std::vector<CharacterItem>& items, Order order)
{
    std::vector<CharInfo> infos;
    infos.reserve(items.size());
    for (const CharacterItem& item : items)
        infos.emplace_back(item);
    switch (order) {
    case Order::unicode:
        std::stable_sort(infos.begin(), infos.end(),
                         [](const CharInfo& a, const CharInfo& b) { return a.item.scalar < b.item.scalar; });
        return infos;
    case Order::glyph:
        std::stable_sort(infos.begin(), infos.end(),
                         [](const CharInfo& a, const CharInfo& b) { return a.item.glyph < b.item.glyph; });
        return infos;
    case Order::alphabetic:
        break;
    }
    std::vector<CharInfo> result;
    result.reserve(infos.size());
    for (std::size_t index : alphabeticPermutation(infos))
        result.push_back(std::move(infos[index]));
    return result;
}

CharGrouper::Groups CharGrouper::group(const std::vector<CharacterItem>& items, Order order)
{
    Groups groups;
    std::vector<CharacterItem>& all = groups[Group::all()];
    for (const CharInfo& info : sorted(items, order)) {
        if (!info.item.isMapped()) {
            groups[Group::unmapped()].push_back(info.item);
            continue;
        }
        all.push_back(info.item);
        for (const std::string& code : info.scripts)
            groups[Group::script(code)].push_back(info.item);
        if (info.scripts.empty() || info.category == Category::numeral || info.category == Category::currency
            || info.category == Category::math)
            groups[Group::ofCategory(info.category)].push_back(info.item);
    }
    return groups;
}

CharGrouper::SearchNames CharGrouper::searchNames(const std::vector<std::string>& glyphNames)
{
    auto lowered = std::make_shared<std::vector<std::string>>();
    lowered->reserve(glyphNames.size());
    for (const auto& name : glyphNames)
        lowered->push_back(lowercased(name));
    return lowered;
}

std::optional<std::vector<CharacterItem>> CharGrouper::search(const std::string& text,
                                                             const std::vector<CharacterItem>& items,
                                                             const std::vector<std::string>& searchNames)
{
    const std::string trimmed = trimmingWhiteSpaceAndNewlines(text);
    if (trimmed.empty())
        return std::nullopt;
    if (graphemeCount(trimmed) == 1)
        return searchCharacter(trimmed, items);
    return searchText(trimmed, items, searchNames);
}

} // namespace glyphora
