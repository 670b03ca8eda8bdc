// The order of a font table's rows inside a group when the table sorts by a
// list ordering: each key in both directions, ties kept in the order the
// rows came in.

#include "ScratchStore.h"
#include "TestEnvironment.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "lists/FontRowOrder.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

using Key = Ordering::Key;

struct RowFont {
    std::string id;
    std::string postScriptName;
    double weight;
    std::optional<std::string> version;
    int importedDay;
    Tag source;
};

Tag folder(const std::string& path) { return Tag::fromDirectoryPath(path); }

// Rows in the order the repository gives them (a family's appearance order).
const std::vector<RowFont> rowFonts = {
    {"light", "Face-Light10", 300, "2.000", 3, folder("/b")},
    {"regular", "Face-Regular2", 400, std::nullopt, 1, folder("/a")},
    {"bold", "Face-Bold", 700, "1.500", 2, folder("/c")},
    {"book", "Face-Light9", 400, "10.0", 4, folder("/a")},
};

std::vector<OutlineRepo::Item> rows()
{
    std::vector<OutlineRepo::Item> items;
    for (const auto& f : rowFonts) {
        ManagedFont font;
        font.id = f.id;
        font.name = f.postScriptName;
        font.weight = f.weight;
        font.version = f.version;
        font.imported = Date{} + std::chrono::hours(24 * f.importedDay);
        items.push_back({f.id, font, f.source, std::nullopt});
    }
    return items;
}

std::vector<std::string> ids(const std::vector<OutlineRepo::Item>& items)
{
    std::vector<std::string> result;
    for (const auto& item : items)
        result.push_back(item.id);
    return result;
}

TEST(FontRowOrder, EachKeySortsTheRowsOfAGroup)
{
    auto database = Database::open(glyphora::testing::scratchConfiguration("library.sqlite", "row-order"));
    FontRowOrder::Sources sources;
    sources.carries = [](const ManagedFont& font, const Tag& tag) {
        return tag == Tag::quickCollection() && (font.id == "bold" || font.id == "book");
    };
    // "/c" is listed first, then "/a"; "/b" has no place.
    sources.place = [](const Tag& tag) -> std::optional<std::size_t> {
        if (tag == folder("/c"))
            return 0;
        if (tag == folder("/a"))
            return 1;
        return std::nullopt;
    };
    struct Case {
        Key key;
        bool ascending;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Equal weights (regular, book) keep their order in both directions.
        {Key::weight, true, {"light", "regular", "book", "bold"}},
        {Key::weight, false, {"bold", "regular", "book", "light"}},
        // Numbers inside names compare by value.
        {Key::postScriptName, true, {"bold", "book", "light", "regular"}},
        {Key::postScriptName, false, {"regular", "light", "book", "bold"}},
        {Key::imported, true, {"regular", "bold", "light", "book"}},
        {Key::imported, false, {"book", "light", "bold", "regular"}},
        // A font without a version goes last ascending.
        {Key::version, true, {"bold", "light", "book", "regular"}},
        {Key::quickCollection, true, {"bold", "book", "light", "regular"}},
        {Key::quickCollection, false, {"light", "regular", "bold", "book"}},
        {Key::location, true, {"bold", "regular", "book", "light"}},
        {Key::location, false, {"light", "regular", "book", "bold"}},
        // Nothing to compare: the rows stay as they came.
        {Key::random, true, {"light", "regular", "bold", "book"}},
        {Key::name, false, {"light", "regular", "bold", "book"}},
    };
    for (const Case& c : cases) {
        auto items = rows();
        FontRowOrder::sort(items, Ordering{c.key, c.ascending}, *database, sources);
        EXPECT_EQ(ids(items), c.expected) << Ordering::rawValue(c.key) << (c.ascending ? " ascending" : " descending");
    }
}

} // namespace
} // namespace glyphora
