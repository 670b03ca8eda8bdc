#include "families/FamilyEditorRepo.h"

#include "families/FamilyReading.h"
#include "families/FamilySuggestions.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <algorithm>
#include <exception>
#include <set>

namespace glyphora {

namespace {

bool containsName(const std::vector<ManagedFamily>& families, const std::string& name)
{
    return std::any_of(families.begin(), families.end(), [&](const ManagedFamily& f) { return f.name == name; });
}

std::vector<FontGroup> groupsOf(FamilyReading& reading, const std::vector<ManagedFamily>& families)
{
    std::vector<FontGroup> groups;
    groups.reserve(families.size());
    for (const auto& family : families)
        groups.push_back(reading.group(family));
    return groups;
}

void logExportFailure(const std::exception& error)
{
    Support::logger().error({"Library store is not accessible for the export", error.what()});
}

} // namespace

FamilyEditorRepo::FamilyEditorRepo() : FamilyEditorRepo([] { return Database::open(); }) {}

FamilyEditorRepo::FamilyEditorRepo(StoreOpener openStore) : openStore_(std::move(openStore)) {}

std::vector<FontGroup> FamilyEditorRepo::families(const std::vector<std::string>& fontIDs, bool includeRelated)
{
    FamilyReading reading(openStore_());
    if (fontIDs.empty()) {
        reading.readEverything();
        return groupsOf(reading, reading.store().families({}));
    }
    std::vector<ManagedFamily> chosen = reading.store().families(fontIDs);
    if (!includeRelated)
        return groupsOf(reading, chosen);

    std::vector<ManagedFamily> plain;
    std::vector<ManagedFamily> custom;
    for (const auto& family : chosen)
        (family.isCustom ? custom : plain).push_back(family);

    std::vector<ManagedFamily> related;
    // The edited families that took fonts from the chosen plain ones.
    if (!plain.empty()) {
        std::set<std::string> plainNames;
        for (const auto& family : plain)
            plainNames.insert(family.name);
        for (const auto& family : reading.store().families({}, true)) {
            if (containsName(custom, family.name))
                continue;
            const auto& fonts = reading.fontsOf(family);
            if (std::any_of(fonts.begin(), fonts.end(),
                            [&](const ManagedFont& font) { return plainNames.contains(font.familyName); }))
                related.push_back(family);
        }
    }
    // The families the chosen edited ones took their fonts from.
    std::set<std::string> met;
    for (const auto& family : plain)
        met.insert(family.name);
    for (const auto& family : custom)
        for (const auto& font : reading.fontsOf(family)) {
            if (containsName(custom, font.familyName) || !met.insert(font.familyName).second)
                continue;
            if (auto source = reading.store().family(font.familyName))
                related.push_back(*source);
        }
    chosen.insert(chosen.end(), related.begin(), related.end());
    return groupsOf(reading, chosen);
}

std::vector<FontGroup> FamilyEditorRepo::customFamilies(const std::vector<std::string>& fontIDs)
{
    FamilyReading reading(openStore_());
    if (fontIDs.empty())
        reading.readEverything();
    return groupsOf(reading, reading.store().families(fontIDs, true));
}

std::vector<FontGroup> FamilyEditorRepo::suggestions(const std::vector<std::string>& fontIDs,
                                                     std::optional<FontGroup::Action> filter)
{
    using Action = FontGroup::Action;
    FamilyReading reading(openStore_());
    if (fontIDs.empty())
        reading.readEverything();
    const std::vector<ManagedFamily> families = reading.store().families(fontIDs, false);

    FamilySuggestions::Merges merges;
    if (filter != Action::split)
        merges = FamilySuggestions::mergeSuggestions(reading, families, reading.store().families({}));
    if (filter == Action::merge)
        return std::move(merges.groups);

    std::vector<FontGroup> groups;
    for (const auto& family : families) {
        if (merges.placedNames.contains(family.name))
            continue;
        auto splits = FamilySuggestions::splitSuggestions(reading, family);
        groups.insert(groups.end(), std::make_move_iterator(splits.begin()), std::make_move_iterator(splits.end()));
    }
    groups.insert(groups.end(), std::make_move_iterator(merges.groups.begin()),
                  std::make_move_iterator(merges.groups.end()));
    return groups;
}

FamilyRows FamilyEditorRepo::rows(std::vector<FontGroup> groups)
{
    FamilyRows made;
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(groups.size());
    for (std::size_t i = 0; i < groups.size(); ++i)
        order.emplace_back(localizedStandardSortKey(groups[i].sortName), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    made.groups.reserve(groups.size());
    for (const auto& [key, index] : order) {
        (void)key;
        made.groups.push_back(std::move(groups[index]));
    }
    for (std::size_t g = 0; g < made.groups.size(); ++g) {
        const FontGroup& group = made.groups[g];
        made.rows.push_back({FamilyRow::Kind::group, g, 0, false});
        for (std::size_t f = 0; f < group.fonts.size(); ++f)
            made.rows.push_back({FamilyRow::Kind::member, g, f, false});
        if (group.otherFonts.empty())
            continue;
        made.rows.push_back({FamilyRow::Kind::split, g, 0, false});
        for (std::size_t f = 0; f < group.otherFonts.size(); ++f)
            made.rows.push_back({FamilyRow::Kind::member, g, f, true});
    }
    return made;
}

void FamilyEditorRepo::apply(const std::vector<FontGroup>& groups)
{
    std::vector<Storage::FamilyRepo::StorableFamily> storable;
    storable.reserve(groups.size());
    for (const auto& group : groups)
        storable.push_back({group.name, group.fontIDs()});
    Storage::FamilyRepo(openStore_()).store(storable);
}

std::optional<ManagedFont> FamilyEditorRepo::storedFont(const std::string& fontID)
{
    try {
        return FontRepo(openStore_()).font(fontID);
    } catch (const std::exception&) {
        // A menu of a font that cannot be read is left empty; nothing to tell.
        return std::nullopt;
    }
}

std::string FamilyEditorRepo::trimmedName(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

void FamilyEditorRepo::group(const std::vector<std::string>& fontIDs, const std::string& name)
{
    Storage::FamilyRepo(openStore_()).store({{trimmedName(name), fontIDs}});
}

std::optional<std::vector<std::string>> FamilyEditorRepo::familyFontIDs(const std::string& name)
{
    try {
        auto database = openStore_();
        const auto family = Storage::FamilyRepo(database).family(name);
        if (!family)
            return std::nullopt;
        std::vector<std::string> ids;
        for (const auto& font : database->backLinks(ManagedFamily::fonts, family->key))
            ids.push_back(font.id);
        return ids;
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not look up family", name, error.what()});
        return std::nullopt;
    }
}

std::optional<std::string> FamilyEditorRepo::defaultPrimaryFontID(const std::string& familyName)
{
    try {
        auto database = openStore_();
        const auto family = Storage::FamilyRepo(database).family(familyName);
        if (!family)
            return std::nullopt;
        // The font ranked first (lowest neutral value), the first one on ties.
        std::optional<ManagedFont> first;
        for (auto& font : database->backLinks(ManagedFamily::fonts, family->key))
            if (!first || font.neutral < first->neutral)
                first = std::move(font);
        return first ? std::optional(first->id) : std::nullopt;
    } catch (const std::exception& error) {
        Support::logger().warning({"Could not read main preview", familyName, error.what()});
        return std::nullopt;
    }
}

void FamilyEditorRepo::revert(const std::vector<FontGroup>& groups)
{
    std::vector<std::string> names;
    names.reserve(groups.size());
    for (const auto& group : groups)
        names.push_back(group.name);
    Storage::FamilyRepo(openStore_()).resetFamilies(names);
}

void FamilyEditorRepo::revertFont(const std::string& fontID)
{
    Support::logger().info({"Revert font family", fontID});
    Storage::FamilyRepo(openStore_()).resetFamily(fontID);
}

void FamilyEditorRepo::setPrimary(const std::string& fontID)
{
    auto database = openStore_();
    auto fonts = FontRepo(database).fonts({fontID});
    Support::logger().info({"Set primary", fonts.empty() ? fontID : fonts.front().name});
    if (fonts.empty())
        return;
    PrimaryFontRepo(database).setPrimary(fonts.front());
}

void FamilyEditorRepo::resetPrimary(const std::string& familyName)
{
    Support::logger().info({"Reset primary", familyName});
    auto database = openStore_();
    if (auto family = Storage::FamilyRepo(database).family(familyName))
        PrimaryFontRepo(database).resetPrimary(*family);
}

std::vector<FamilyDescriptor> FamilyEditorRepo::exportCustomFamilies()
{
    try {
        FamilyReading reading(openStore_());
        reading.readEverything();
        std::vector<FamilyDescriptor> exported;
        for (const auto& family : reading.store().families({}, true)) {
            FamilyDescriptor descriptor{family.name, {}};
            for (const auto& font : reading.fontsOf(family))
                descriptor.fonts.push_back(font.descriptor());
            exported.push_back(std::move(descriptor));
        }
        return exported;
    } catch (const std::exception& error) {
        logExportFailure(error);
        return {};
    }
}

std::vector<FontDescriptor> FamilyEditorRepo::exportExplicitPrimaryFonts()
{
    try {
        auto database = openStore_();
        std::vector<FontDescriptor> exported;
        for (const auto& font : database->objects<ManagedFont>(
                 {StorePredicate::compare("neutral", StorePredicate::Operator::less, 0.0)}))
            exported.push_back(font.descriptor());
        return exported;
    } catch (const std::exception& error) {
        logExportFailure(error);
        return {};
    }
}

} // namespace glyphora
