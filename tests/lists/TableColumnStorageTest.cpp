#include "lists/TableColumnStorage.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

using Stored = TableColumnStorage::StoredColumn;
using ColumnKind = FontTableColumn;

const std::set<ColumnKind> overviewHidden{ColumnKind::postScriptName, ColumnKind::designer,      ColumnKind::family,
                                    ColumnKind::path,           ColumnKind::lastActivated, ColumnKind::notes};

Preferences::Data bytesOf(const std::string& text)
{
    return Preferences::Data(text.begin(), text.end());
}

std::string textOf(const Preferences::Data& data)
{
    return std::string(data.begin(), data.end());
}

std::vector<std::string> identifiersOf(const std::vector<FontTableColumnDefaults>& columns)
{
    std::vector<std::string> ids;
    for (const auto& column : columns)
        ids.push_back(column.identifier);
    return ids;
}

std::vector<std::string> canonicalIdentifiers()
{
    std::vector<std::string> ids;
    for (ColumnKind kind : allFontTableColumns())
        ids.emplace_back(rawValue(kind));
    return ids;
}

// The stored layout of all 17 kinds at their default widths, visible.
std::vector<Stored> fullLayout()
{
    std::vector<Stored> layout;
    for (ColumnKind kind : allFontTableColumns())
        layout.push_back(Stored{kind, static_cast<std::int64_t>(makeTableColumn(kind).width), false});
    return layout;
}

class TableColumnStorageTest : public ::testing::Test {
protected:
    TableColumnStorageTest()
        : prefs(glyphora::testing::scratchDefaults("columns")),
          storage(Preferences::overviewTableColumns(), prefs, overviewHidden)
    {
    }

    void store(const std::string& text) { prefs.set(bytesOf(text), Preferences::overviewTableColumns()); }

    Preferences prefs;
    TableColumnStorage storage;
};

} // namespace

TEST(TableColumnStorageDecoding, BadElementsAreDroppedAndTheRestKeptInOrder)
{
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    struct Case {
        const char* name;
        std::string json;
        std::vector<Stored> expected;
    };
    const Case cases[] = {
        {"empty data", "", {}},
        {"not an array", R"({"name":200})", {}},
        {"a bare string", R"("name")", {}},
        {"truncated text", R"([["name",200],["weight")", {}},
        {"width and hidden flag", R"([["name",200],["weight",80,1]])",
         {{ColumnKind::name, 200, false}, {ColumnKind::weight, 80, true}}},
        {"literal true as third element drops the entry", R"([["name",200,true],["weight",80]])",
         {{ColumnKind::weight, 80, false}}},
        {"0 as third element is visible", R"([["name",200,0]])", {{ColumnKind::name, 200, false}}},
        {"any integer but 1 is visible", R"([["name",200,2],["file",90,-1]])",
         {{ColumnKind::name, 200, false}, {ColumnKind::file, 90, false}}},
        {"a text third element drops the entry", R"([["name",200,"1"]])", {}},
        {"unknown kind dropped", R"([["colour",200],["notes",120]])", {{ColumnKind::notes, 120, false}}},
        {"raw values are case-sensitive", R"([["Name",200]])", {}},
        {"non-integer width dropped", R"([["name",120.9],["path","240"],["file"]])", {}},
        {"a whole float is an integer", R"([["name",120.0]])", {{ColumnKind::name, 120, false}}},
        {"negative width kept as stored", R"([["name",-5]])", {{ColumnKind::name, -5, false}}},
        {"huge integers do not fit and are dropped", R"([["name",18446744073709551615],["file",1e300],["path",9223372036854775807]])",
         {{ColumnKind::path, 9223372036854775807, false}}},
        {"elements that are no arrays dropped", R"([1,null,"name",{"name":200},[],["notes",70]])",
         {{ColumnKind::notes, 70, false}}},
        {"extra elements beyond the third are ignored", R"([["name",200,1,"x",[]]])", {{ColumnKind::name, 200, true}}},
        {"deep nesting inside an element", R"([["name",200],["file",)" + deep + R"(]])", {{ColumnKind::name, 200, false}}},
        {"deep nesting as the whole document", deep, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableColumnStorage::decode(bytesOf(c.json)), c.expected);
    }
}

TEST(TableColumnStorageDecoding, EncodingIsCompactArraysWithAnIntegerHiddenFlag)
{
    const std::vector<Stored> layout{{ColumnKind::activation, 30, false}, {ColumnKind::quickCollection, 30, true}};
    EXPECT_EQ(textOf(TableColumnStorage::encode(layout)), R"([["activation",30],["quickCollection",30,1]])");
    EXPECT_EQ(TableColumnStorage::decode(TableColumnStorage::encode(layout)), layout);
    EXPECT_EQ(textOf(TableColumnStorage::encode({})), "[]");
    EXPECT_EQ((Stored{ColumnKind::name, 200, false}.description()), "name 200 ");
    EXPECT_EQ((Stored{ColumnKind::name, 200, true}.description()), "name 200 hidden");
}

TEST_F(TableColumnStorageTest, NothingStoredGivesAll17InCanonicalOrderWithTheDefaultHiddenOnes)
{
    auto columns = storage.tableColumns();
    EXPECT_EQ(identifiersOf(columns), canonicalIdentifiers());
    for (const auto& column : columns) {
        SCOPED_TRACE(column.identifier);
        EXPECT_EQ(column.hidden, overviewHidden.contains(column.kind));
        EXPECT_EQ(column.width, makeTableColumn(column.kind).width);
    }
}

TEST_F(TableColumnStorageTest, MissingKindsAreMergedAfterTheirCanonicalPredecessor)
{
    // The user moved notes to the front; quickCollection came with a newer version.
    auto layout = fullLayout();
    layout.pop_back();
    std::rotate(layout.begin(), layout.begin() + 15, layout.end());
    ASSERT_EQ(layout.front().column, ColumnKind::notes);
    storage.setStoredColumns(layout);

    auto ids = identifiersOf(storage.tableColumns());
    ASSERT_EQ(ids.size(), 17u);
    EXPECT_EQ(ids[0], "notes");
    EXPECT_EQ(ids[1], "quickCollection");
    EXPECT_EQ(ids[2], "activation");
    // Not in defaultHidden: merged in visible.
    EXPECT_FALSE(storage.tableColumns()[1].hidden);

    // activation missing goes to index 0, a missing hidden-by-default kind comes in hidden.
    store(R"([["name",200],["weight",80],["postScriptName",100]])");
    auto columns = storage.tableColumns();
    ids = identifiersOf(columns);
    ASSERT_EQ(ids.size(), 17u);
    EXPECT_EQ(ids[0], "activation");
    EXPECT_EQ(ids[1], "name");
    // fontVariant follows postScriptName wherever that one is.
    auto fontVariant = std::find(ids.begin(), ids.end(), "fontVariant");
    ASSERT_NE(fontVariant, ids.begin());
    EXPECT_EQ(*(fontVariant - 1), "postScriptName");
    auto designer = std::find_if(columns.begin(), columns.end(), [](auto& c) { return c.kind == ColumnKind::designer; });
    EXPECT_TRUE(designer->hidden);
}

TEST_F(TableColumnStorageTest, UnknownEntriesAndDuplicatesDoNotCostAColumn)
{
    auto layout = fullLayout();
    std::string text = "[";
    for (const Stored& column : layout) {
        const std::string id = column.column == ColumnKind::weight ? "thickness" : std::string(rawValue(column.column));
        text += "[\"" + id + "\"," + std::to_string(column.size) + "],";
    }
    text += R"(["name",999]])";
    store(text);
    auto columns = storage.tableColumns();
    EXPECT_EQ(identifiersOf(columns), canonicalIdentifiers());
    EXPECT_EQ(columns[1].width, makeTableColumn(ColumnKind::name).width) << "the first name entry wins";
}

TEST_F(TableColumnStorageTest, StoredWidthsAreClampedToTheKindsBounds)
{
    store(R"([["name",-40],["path",9223372036854775807],["weight",90],["activation",500]])");
    auto columns = storage.tableColumns();
    auto width = [&](ColumnKind kind) {
        return std::find_if(columns.begin(), columns.end(), [kind](auto& c) { return c.kind == kind; })->width;
    };
    EXPECT_EQ(width(ColumnKind::name), makeTableColumn(ColumnKind::name).minWidth);
    EXPECT_EQ(width(ColumnKind::path), makeTableColumn(ColumnKind::path).maxWidth);
    EXPECT_EQ(width(ColumnKind::weight), 90);
    EXPECT_EQ(width(ColumnKind::activation), makeTableColumn(ColumnKind::activation).width);
}

TEST_F(TableColumnStorageTest, SavingTruncatesWidthsSkipsForeignColumnsAndNotifies)
{
    int notified = 0;
    auto subscription =
        prefs.notifier(Preferences::overviewTableColumns()).subscribe([&](const auto&) { ++notified; });
    storage.save({{"outline", 14, false}, {"name", 120.9, false}, {"notes", 200.5, true}});
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(textOf(prefs.data(Preferences::overviewTableColumns())), R"([["name",120],["notes",200,1]])");
    auto columns = storage.tableColumns();
    EXPECT_EQ(columns[1].identifier, "name");
    EXPECT_EQ(columns[1].width, 120);
}

TEST_F(TableColumnStorageTest, MigrationWritesTheFullLayoutWithTheNamedKindsHidden)
{
    store(R"([["path",300]])");
    TableColumnStorage detail(Preferences::detailListStyleColumns(), prefs, {});
    detail.migrate({"name", "notes", "noSuchColumn"});
    auto expected = fullLayout();
    expected[1].hidden = true;
    expected[15].hidden = true;
    EXPECT_EQ(detail.storedColumns(), expected);
    EXPECT_EQ(storage.storedColumns().size(), 1u) << "another key is untouched";
}
