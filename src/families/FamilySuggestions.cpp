#include "families/FamilySuggestions.h"

#include "families/FamilyReading.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <map>

namespace glyphora::FamilySuggestions {

namespace {

bool isWordSeparator(char c)
{
    return c == ' ' || c == '-' || c == '_';
}

bool isStyleWord(std::string_view word)
{
    const auto& words = styleWords();
    return std::find(words.begin(), words.end(), lowercased(word)) != words.end();
}

// A family with one face: fewer than two fonts, or copies of one face.
bool hasSingleFace(const std::vector<ManagedFont>& fonts)
{
    return std::all_of(fonts.begin(), fonts.end(),
                       [&](const ManagedFont& font) { return font.name == fonts.front().name; });
}

std::string normalizedForOrder(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        return text;
    icu::UnicodeString normalized = nfc->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        return text;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// Faces by source, in the order the sources are first met. Files the user
// chose one by one and fonts from the system's list are no source to merge
// or split by; when one source remains and it mixes variable and static
// cuts, the two kinds count as two sources.
std::vector<SourceFaces> fontsBySource(FamilyReading& reading, const std::vector<ManagedFont>& faces)
{
    std::vector<SourceFaces> bySource;
    for (const auto& face : faces) {
        Tag source = reading.sourceOf(face).tag;
        if (source == Tag::fontBook() || source == Tag::manual())
            continue;
        auto known = std::find_if(bySource.begin(), bySource.end(),
                                  [&](const SourceFaces& entry) { return entry.source == source; });
        if (known == bySource.end())
            bySource.push_back({std::move(source), {face}});
        else
            known->faces.push_back(face);
    }
    if (bySource.size() != 1)
        return bySource;
    SourceFaces variable{Tag::custom("VAR"), {}};
    SourceFaces fixed{Tag::custom("Static"), {}};
    for (const auto& face : faces)
        (reading.isVariable(face) ? variable : fixed).faces.push_back(face);
    if (variable.faces.empty() || fixed.faces.empty())
        return bySource;
    return {std::move(variable), std::move(fixed)};
}

std::string joinedName(const std::string& name, const Tag& source)
{
    return name + std::string(nameJoiner) + source.displayName();
}

std::vector<FontGroup> mergeGroups(FamilyReading& reading, const std::string& key,
                                   const std::vector<ManagedFamily>& families, std::set<std::string>& placedNames)
{
    const bool overlaps = std::any_of(families.begin(), families.end(),
                                      [&](const ManagedFamily& family) { return placedNames.contains(family.name); });
    if (overlaps) {
        LogItems items{"Family in multiple suggested groups"};
        for (const auto& family : families)
            items.push_back(family.name);
        Support::logger().debug(items);
        return {};
    }
    std::vector<ManagedFont> faces;
    for (const auto& family : families) {
        const auto& fonts = reading.fontsOf(family);
        faces.insert(faces.end(), fonts.begin(), fonts.end());
    }
    auto sources = fontsBySource(reading, faces);
    if (sources.size() < 2) {
        for (const auto& family : families)
            placedNames.insert(family.name);
        return {FontGroup::suggested(key, reading.makeFonts(faces, key))};
    }
    std::vector<FontGroup> groups;
    for (const auto& [source, sourceFaces] : sources) {
        std::set<std::string> fileFamilies;
        for (const auto& face : sourceFaces)
            fileFamilies.insert(face.familyName);
        if (fileFamilies.size() < 2)
            continue;
        placedNames.insert(fileFamilies.begin(), fileFamilies.end());
        std::string name = joinedName(key, source);
        auto fonts = reading.makeFonts(sourceFaces, name);
        groups.push_back(FontGroup::suggested(std::move(name), std::move(fonts)));
    }
    return groups;
}

} // namespace

const std::vector<std::string>& styleWords()
{
    static const std::vector<std::string> words{
        "normal", "regular",    "book",       "black",     "bold",       "medium",
        "extrabold", "semibold", "ultrabold", "ultrablack", "demibold", "light",
        "thin",   "ultralight", "semilight",  "extralight", "oblique",   "italic",
    };
    return words;
}

std::optional<std::string> mergeKey(std::string_view familyName)
{
    struct Word {
        std::string_view text;
        // The character after the word in the name; none at the end.
        std::optional<char> next;
    };
    std::vector<Word> words;
    std::size_t at = 0;
    while (at < familyName.size()) {
        if (isWordSeparator(familyName[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < familyName.size() && !isWordSeparator(familyName[end]))
            ++end;
        Word word{familyName.substr(at, end - at), std::nullopt};
        if (end < familyName.size())
            word.next = familyName[end];
        words.push_back(word);
        at = end;
    }
    if (words.size() < 2)
        return std::nullopt;
    std::vector<const Word*> kept;
    for (const auto& word : words)
        if (!isStyleWord(word.text))
            kept.push_back(&word);
    if (kept.empty() || kept.size() == words.size())
        return std::nullopt;
    std::string key;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        key += kept[i]->text;
        if (i + 1 < kept.size() && kept[i]->next)
            key += *kept[i]->next;
    }
    return key;
}

bool splitOrder(const SourceFaces& a, const SourceFaces& b, const Tag& remoteTag, const Tag& adobeTag)
{
    for (const Tag& first : {Tag::system(), remoteTag, adobeTag})
        if (a.source == first || b.source == first)
            return a.source == first && b.source != first;
    if (a.source.id() == "VAR" || b.source.id() == "VAR")
        return a.source.id() == "VAR" && b.source.id() != "VAR";
    if (a.faces.size() != b.faces.size())
        return a.faces.size() < b.faces.size();
    const std::string aName = a.source.displayName();
    const std::string bName = b.source.displayName();
    const auto aLength = unicodeScalars(aName).size();
    const auto bLength = unicodeScalars(bName).size();
    if (aLength != bLength)
        return aLength < bLength;
    return aName < bName;
}

Tag remoteTag()
{
    return Tag::fromDirectoryPath("Google");
}

Tag adobeTag()
{
    return Tag::fromDirectoryPath("Adobe");
}

Merges mergeSuggestions(FamilyReading& reading, const std::vector<ManagedFamily>& families,
                        const std::vector<ManagedFamily>& allFamilies)
{
    std::map<std::string, std::vector<ManagedFamily>> candidates;
    for (const auto& family : allFamilies) {
        if (family.isCustom || !hasSingleFace(reading.fontsOf(family)))
            continue;
        if (auto key = mergeKey(family.name))
            candidates[*key].push_back(family);
    }
    for (const auto& family : allFamilies)
        if (auto known = candidates.find(family.name); known != candidates.end())
            known->second.push_back(family);

    std::set<std::string> selected;
    for (const auto& family : families)
        selected.insert(family.name);
    struct Kept {
        std::string order;
        const std::string* key;
        const std::vector<ManagedFamily>* members;
    };
    std::vector<Kept> kept;
    for (const auto& [key, members] : candidates) {
        if (members.size() < 2)
            continue;
        const bool concerned = selected.contains(key) ||
                               std::any_of(members.begin(), members.end(),
                                           [&](const ManagedFamily& family) { return selected.contains(family.name); });
        if (concerned)
            kept.push_back({normalizedForOrder(key), &key, &members});
    }
    // UTF-8 byte order is code point order.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.order < b.order; });

    Merges merges;
    for (const auto& candidate : kept) {
        auto groups = mergeGroups(reading, *candidate.key, *candidate.members, merges.placedNames);
        merges.groups.insert(merges.groups.end(), std::make_move_iterator(groups.begin()),
                             std::make_move_iterator(groups.end()));
    }
    return merges;
}

std::vector<FontGroup> splitSuggestions(FamilyReading& reading, const ManagedFamily& family)
{
    const auto& fonts = reading.fontsOf(family);
    if (fonts.size() < 2)
        return {};
    auto sources = fontsBySource(reading, fonts);
    if (sources.size() < 2)
        return {};
    const Tag remote = remoteTag();
    const Tag adobe = adobeTag();
    std::stable_sort(sources.begin(), sources.end(), [&](const SourceFaces& a, const SourceFaces& b) {
        return splitOrder(a, b, remote, adobe);
    });
    std::vector<FontGroup> groups;
    for (std::size_t i = 0; i + 1 < sources.size(); ++i) {
        std::vector<ManagedFont> others;
        for (std::size_t j = 0; j < sources.size(); ++j)
            if (j != i)
                others.insert(others.end(), sources[j].faces.begin(), sources[j].faces.end());
        groups.push_back(FontGroup::suggested(joinedName(family.name, sources[i].source),
                                              reading.makeFonts(sources[i].faces, family.name),
                                              reading.makeFonts(others, family.name)));
    }
    return groups;
}

} // namespace glyphora::FamilySuggestions
