#include "library/ListKeys.h"

#include "foundation/Localization.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"

#include <array>
#include <stdexcept>

namespace glyphora {

namespace {

using Key = OrderingKey;
using Descriptors = std::vector<SortDescriptor>;

// The text after the last "/", or the whole text without one.
std::string lastComponent(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Descriptors byFamily(bool) { return {{"family.sortName", true}}; }
Descriptors byBookmarkPath(bool ascending) { return {{"bookmark.path", ascending}, {"id", true}}; }

std::vector<Tag> activationTags() { return {Tag::active(), Tag::tempActive()}; }

// Texts of one font; absent values sort as "" does.
std::optional<std::string> postScriptNameText(const ManagedFont& font, Database&) { return font.name; }
std::optional<std::string> familyText(const ManagedFont& font, Database&) { return font.familyName; }
std::optional<std::string> manufacturerText(const ManagedFont& font, Database&) { return font.manufacturer; }
std::optional<std::string> designerText(const ManagedFont& font, Database&) { return font.designer; }
std::optional<std::string> fileText(const ManagedFont& font, Database& database)
{
    auto bookmark = database.object(font.bookmark);
    if (!bookmark)
        return std::nullopt;
    return lastComponent(bookmark->path);
}
std::optional<std::string> notesText(const ManagedFont& font, Database&)
{
    if (font.notes.empty())
        return std::nullopt;
    return font.notes;
}

constexpr auto noTags = nullptr;
constexpr auto noText = nullptr;
constexpr auto noSorter = nullptr;

// clang-format off
const ListKey rows[] = {
    {Key::activation, "activation",
     [] { return tr("context.activate.title", "Activation"); },
     byFamily, true, false, noText,
     [](const SortContext& c) -> PropSorter {
         return ActivationPropSorter{c.carries, c.isSystemFont, c.ascending, c.readTags};
     },
     activationTags, ListKey::systemFonts, FamilyArrangement::bySource},
    {Key::name, "name",
     [] { return tr("context.info.name", "Name"); },
     [](bool ascending) -> Descriptors { return {{"family.sortName", ascending}}; }, true, true, noText,
     [](const SortContext& c) -> PropSorter {
         return StringPropSorter{c.ascending, [database = c.database](const ManagedFont& font) {
                                     auto family = database->object(font.family);
                                     return family ? std::optional(family->sortName) : std::nullopt;
                                 }};
     },
     noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::postScriptName, "postScriptName",
     [] { return tr("font.postscript", "PostScript Name"); },
     [](bool ascending) -> Descriptors { return {{"name", ascending}, {"neutral", true}}; }, false, false,
     postScriptNameText, noSorter, noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::fontVariant, "fontVariant",
     [] { return tr("font.style", "Style"); },
     [](bool) -> Descriptors {
         return {{"weight", true}, {"width", true}, {"slant", true}, {"subFamilyName", true}, {"neutral", true}};
     }, false, false, noText,
     [](const SortContext& c) -> PropSorter { return StyleRangePropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::weight, "weight",
     [] { return tr("font.weight", "Weight"); },
     [](bool ascending) -> Descriptors {
         return {{"weight", ascending}, {"width", ascending}, {"slant", true}, {"subFamilyName", true},
                 {"neutral", true}};
     }, false, false, noText,
     [](const SortContext& c) -> PropSorter { return WeightPropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::family, "family",
     [] { return tr("font.family", "Family"); },
     [](bool ascending) -> Descriptors { return {{"familyName", ascending}}; }, true, false,
     familyText, noSorter, noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::manufacturer, "manufacturer",
     [] { return tr("font.manufacturer", "Manufacturer"); },
     [](bool ascending) -> Descriptors { return {{"manufacturer", ascending}, {"family.sortName", true}}; }, true,
     false, manufacturerText, noSorter, noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::designer, "designer",
     [] { return tr("font.designer", "Designer"); },
     [](bool ascending) -> Descriptors { return {{"designer", ascending}, {"family.sortName", true}}; }, true,
     false, designerText, noSorter, noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::fontType, "fontType",
     [] { return tr("font.kind", "Kind"); },
     byFamily, true, false, noText,
     [](const SortContext& c) -> PropSorter { return FontTypePropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::bySorter},
    {Key::version, "version",
     [] { return tr("font.version", "Version"); },
     byFamily, true, false, noText,
     [](const SortContext& c) -> PropSorter { return VersionPropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::byShownVersion},
    {Key::location, "location",
     [] { return tr("font.location", "Location"); },
     byBookmarkPath, false, false, noText,
     [](const SortContext& c) -> PropSorter { return LocationPropSorter{c.source, c.place, c.ascending}; },
     noTags, ListKey::sources, FamilyArrangement::storeOrder},
    {Key::file, "file",
     [] { return tr("context.info.file", "File"); },
     byBookmarkPath, false, false, fileText, noSorter, noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::path, "path",
     [] { return tr("font.path", "Path"); },
     byBookmarkPath, false, true, noText,
     [](const SortContext& c) -> PropSorter {
         return StringPropSorter{c.ascending, [database = c.database](const ManagedFont& font) {
                                     auto url = font.fileURL(*database);
                                     return url ? std::optional(url->string()) : std::nullopt;
                                 }};
     },
     noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::imported, "imported",
     [] { return tr("context.info.imported", "Imported"); },
     [](bool ascending) -> Descriptors { return {{"imported", ascending}}; }, false, true, noText,
     [](const SortContext& c) -> PropSorter { return ImportedPropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::storeOrder},
    {Key::lastActivated, "lastActivated",
     [] { return tr("font.activated", "Last Activated"); },
     byFamily, true, false, noText,
     [](const SortContext& c) -> PropSorter { return LastActivatedPropSorter{c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::bySorter},
    {Key::notes, "notes",
     [] { return tr("font.notes", "Notes"); },
     byFamily, true, false, notesText, noSorter, noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::quickCollection, "quickCollection",
     [] { return Tag::quickCollection().displayName(); },
     byFamily, true, false, noText,
     [](const SortContext& c) -> PropSorter { return TagPropSorter{c.carries, Tag::quickCollection(), c.ascending}; },
     noTags, ListKey::none, FamilyArrangement::bySource},
    {Key::random, "random",
     [] { return tr("view.sort.random", "Random", "View menu sort randomly"); },
     [](bool) -> Descriptors { return {{"imported", true}}; }, false, false, noText, noSorter,
     noTags, ListKey::none, FamilyArrangement::storeOrder},
};
// clang-format on

// The row of each key, by the key's value.
const std::array<const ListKey*, 256>& byKey()
{
    static const auto index = [] {
        std::array<const ListKey*, 256> made{};
        for (const ListKey& row : rows)
            made[static_cast<std::size_t>(row.key)] = &row;
        return made;
    }();
    return index;
}

} // namespace

std::optional<PropSorter> ListKey::makeSorter(const SortContext& context) const
{
    if (text) {
        auto read = text;
        return StringPropSorter{context.ascending, [read, database = context.database](const ManagedFont& font) {
                                    return read(font, *database);
                                }};
    }
    if (sorter)
        return sorter(context);
    return std::nullopt;
}

std::span<const ListKey> listKeys() noexcept { return rows; }

const ListKey& listKey(OrderingKey key)
{
    const ListKey* row = byKey()[static_cast<std::size_t>(key)];
    if (!row)
        throw std::invalid_argument("no list key row for key " + std::to_string(static_cast<int>(key)));
    return *row;
}

} // namespace glyphora
