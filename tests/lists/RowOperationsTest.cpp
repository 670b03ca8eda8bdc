// The row steps of the font lists against a real store: random writes (new
// fonts, deletions, renames that move a font, edits that keep it in place,
// family moves, several at once) reach a flat list, a list of families with
// their faces, and a list grouped whole by designer. A view that changes its
// rows only by the planned steps, reading values only where a step says,
// must show exactly what the store holds after every delivery, and a row it
// holds by its place (a selection) must still be the same font or family.
// Fixed cases pin the step order a view relies on.

#include "TestEnvironment.h"

#include "library/GroupingContainer.h"
#include "lists/RowOperations.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/FontResults.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

namespace glyphora {
namespace {

using namespace std::chrono_literals;
using Kind = RowStep::Kind;

std::string shownValues(const ManagedFont& font)
{
    return font.id + "|" + font.name + "|" + font.designer.value_or("-");
}

// What a list shows of the store now: its rows, and the faces of each group.
struct StoreRows {
    std::vector<std::string> rows;
    std::vector<std::vector<std::string>> faces;
};

// The three lists under test, each a reader of the store's rows.
class ListUnderTest : public RowOperations::Reader {
public:
    virtual ~ListUnderTest() = default;
    virtual std::string name() const = 0;
    virtual RowOperations::Shape shape() const = 0;
    virtual const std::shared_ptr<Notifier>* notifier() { return nullptr; }
    virtual void observe(std::function<void(const CollectionChange&)> deliver) = 0;
    virtual StoreRows now() = 0;
    // A view reads these where a step tells it to.
    virtual std::string rowText(std::size_t row) = 0;
    virtual std::string faceText(std::size_t, std::size_t) { return {}; }
    // Groups made whole: the outline to compare with (see RowOperations).
    virtual std::optional<std::vector<RowOperations::OutlineGroup>> outline() { return std::nullopt; }

protected:
    // The values a view was given of each face, by group and font: a face
    // whose values differ is reported changed.
    std::map<RowKey, std::map<RowKey, std::string>> given_;

    Faces facesOf(const RowKey& group, const std::vector<ManagedFont>& fonts)
    {
        Faces faces;
        for (const ManagedFont& font : fonts) {
            faces.keys.push_back(font.id);
            const auto& known = given_[group];
            const auto found = known.find(font.id);
            if (found != known.end() && found->second != shownValues(font))
                faces.changed.insert(font.id);
        }
        return faces;
    }
    std::string give(const RowKey& group, const ManagedFont& font)
    {
        return given_[group][font.id] = shownValues(font);
    }
};

// Every font, sorted by name: a rename moves a row.
class FlatList final : public ListUnderTest {
public:
    explicit FlatList(const std::shared_ptr<Database>& db)
        : results_(FontRepo(db).results(std::nullopt, {{"name", true}}))
    {
    }
    std::string name() const override { return "flat"; }
    RowOperations::Shape shape() const override { return RowOperations::Shape::flat; }
    void observe(std::function<void(const CollectionChange&)> deliver) override { results_->observe(std::move(deliver)); }
    StoreRows now() override
    {
        StoreRows shown;
        for (std::size_t row = 0; row < results_->count(); ++row)
            shown.rows.push_back(shownValues((*results_)[row]));
        return shown;
    }
    std::size_t count() override { return results_->count(); }
    RowKey key(std::size_t row) override { return (*results_)[row].id; }
    std::string rowText(std::size_t row) override { return shownValues((*results_)[row]); }

private:
    std::shared_ptr<FontResults> results_;
};

// A row per family, its faces beneath it.
class FamilyList final : public ListUnderTest {
public:
    explicit FamilyList(const std::shared_ptr<Database>& db)
    {
        auto results = FontRepo(db).results(std::nullopt, {{"name", true}});
        container_ = std::make_shared<GroupingContainer>(
            std::vector<Tag>{}, Ordering{}, nullptr,
            GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
            [](const ManagedFont&, const Tag&) { return false; }, results);
    }
    std::string name() const override { return "families"; }
    RowOperations::Shape shape() const override { return RowOperations::Shape::grouped; }
    void observe(std::function<void(const CollectionChange&)> deliver) override
    {
        subscription_ = container_->notifier()->subscribe(std::move(deliver));
        GroupingContainer::observe(container_);
    }
    StoreRows now() override
    {
        StoreRows shown;
        for (std::size_t row = 0; row < container_->count(); ++row) {
            shown.rows.push_back(key(row));
            shown.faces.emplace_back();
            for (const ManagedFont& font : container_->managedList(row))
                shown.faces.back().push_back(shownValues(font));
        }
        return shown;
    }
    std::size_t count() override { return container_->count(); }
    RowKey key(std::size_t row) override { return GroupingContainer::familyKey(container_->managed(row)); }
    std::size_t faceCount(std::size_t row) override { return container_->managedList(row).size(); }
    Faces faces(std::size_t row) override { return facesOf(key(row), container_->managedList(row)); }
    std::string rowText(std::size_t row) override { return key(row); }
    std::string faceText(std::size_t row, std::size_t face) override
    {
        return give(key(row), container_->managedList(row).at(face));
    }

private:
    std::shared_ptr<GroupingContainer> container_;
    Notifier::SubscriptionPtr subscription_;
};

// Groups made whole from the list: one per designer, fonts by name.
class DesignerOutline final : public ListUnderTest {
public:
    explicit DesignerOutline(const std::shared_ptr<Database>& db)
        : results_(FontRepo(db).results(std::nullopt, {{"name", true}}))
    {
    }
    std::string name() const override { return "designers"; }
    RowOperations::Shape shape() const override { return RowOperations::Shape::grouped; }
    void observe(std::function<void(const CollectionChange&)> deliver) override { results_->observe(std::move(deliver)); }
    std::map<std::string, std::vector<ManagedFont>> groups()
    {
        std::map<std::string, std::vector<ManagedFont>> made;
        for (const ManagedFont& font : results_->collection().toVector())
            made[font.designer.value_or("-")].push_back(font);
        return made;
    }
    StoreRows now() override
    {
        StoreRows shown;
        for (const auto& [designer, fonts] : groups()) {
            shown.rows.push_back(designer);
            shown.faces.emplace_back();
            for (const ManagedFont& font : fonts)
                shown.faces.back().push_back(shownValues(font));
        }
        return shown;
    }
    std::optional<std::vector<RowOperations::OutlineGroup>> outline() override
    {
        made_ = groups();
        std::vector<RowOperations::OutlineGroup> outline;
        for (const auto& [designer, fonts] : made_)
            outline.push_back({designer, facesOf(designer, fonts)});
        return outline;
    }
    std::size_t count() override { return made_.size(); }
    RowKey key(std::size_t row) override { return std::next(made_.begin(), std::ptrdiff_t(row))->first; }
    std::size_t faceCount(std::size_t row) override { return std::next(made_.begin(), std::ptrdiff_t(row))->second.size(); }
    std::string rowText(std::size_t row) override { return key(row); }
    std::string faceText(std::size_t row, std::size_t face) override
    {
        const auto& group = *std::next(made_.begin(), std::ptrdiff_t(row));
        return give(group.first, group.second.at(face));
    }

private:
    std::shared_ptr<FontResults> results_;
    std::map<std::string, std::vector<ManagedFont>> made_;
};

// A view that changes its rows only by the steps, as an item view does.
struct StepView {
    struct Shown {
        std::string text;
        // Held by its place, as a selection is.
        bool held = false;
        std::optional<std::vector<Shown>> faces;
    };

    ListUnderTest& list;
    RowOperations rows;
    std::vector<Shown> shown;
    std::size_t deliveries = 0;
    std::vector<std::string> faults;
    std::mt19937& random;

    StepView(ListUnderTest& under, std::mt19937& generator) : list(under), rows(under.shape()), random(generator) {}

    void fault(const std::string& what)
    {
        faults.push_back(list.name() + " delivery " + std::to_string(deliveries) + ": " + what);
    }

    void reload()
    {
        if (auto outline = list.outline())
            rows.reset(*outline);
        else
            rows.reset(list.count());
        shown.clear();
        for (std::size_t row = 0; row < rows.count(); ++row) {
            shown.push_back({list.rowText(row), false, std::nullopt});
            // An outline made whole tells the view its faces at once.
            if (rows.knowsFaces(row))
                open(row);
        }
    }

    void open(std::size_t group)
    {
        const std::size_t count = rows.faceCount(group, list);
        shown[group].faces.emplace();
        for (std::size_t face = 0; face < count; ++face)
            shown[group].faces->push_back({list.faceText(*rows.sourceRow(group), *rows.sourceFace(group, face)), false, std::nullopt});
    }

    std::string read(const std::optional<std::size_t>& group, std::size_t row)
    {
        if (!group)
            return list.rowText(*rows.sourceRow(row));
        return list.faceText(*rows.sourceRow(*group), *rows.sourceFace(*group, row));
    }

    void follow(const CollectionChange& change)
    {
        ++deliveries;
        if (change.isInitial()) {
            reload();
            return;
        }
        const auto* update = change.asUpdate();
        if (!update)
            return fault("an error was delivered");
        std::optional<std::vector<RowStep>> steps;
        if (auto outline = list.outline())
            steps = rows.plan(*outline);
        else
            steps = rows.plan(*update, list);
        if (!steps)
            return fault("the change did not fit the rows");
        for (const RowStep& step : *steps) {
            rows.apply(step);
            std::vector<Shown>* level = &shown;
            if (step.group) {
                if (*step.group >= shown.size() || !shown[*step.group].faces)
                    return fault("a step in a group that is not open");
                level = &*shown[*step.group].faces;
            }
            const auto first = std::ptrdiff_t(step.first), last = std::ptrdiff_t(step.last);
            if (step.last >= level->size() + (step.kind == Kind::insertion ? step.rows.size() : 0))
                return fault("a step beyond the rows");
            switch (step.kind) {
            case Kind::removal: level->erase(level->begin() + first, level->begin() + last + 1); break;
            case Kind::insertion:
                for (auto at = first; at <= last; ++at) {
                    level->insert(level->begin() + at, Shown{read(step.group, std::size_t(at)), false, std::nullopt});
                    if (!step.group && rows.knowsFaces(std::size_t(at)))
                        open(std::size_t(at));
                }
                break;
            case Kind::move: {
                Shown moved = std::move((*level)[step.first]);
                level->erase(level->begin() + first);
                level->insert(level->begin() + std::ptrdiff_t(step.to), std::move(moved));
                (*level)[step.to].text = read(step.group, step.to);
                break;
            }
            case Kind::update:
                for (auto at = first; at <= last; ++at)
                    (*level)[std::size_t(at)].text = read(step.group, std::size_t(at));
                break;
            }
        }
        check();
    }

    void check()
    {
        const StoreRows actual = list.now();
        if (rows.count() != shown.size())
            return fault("the mirror has " + std::to_string(rows.count()) + " rows, the view " +
                         std::to_string(shown.size()));
        std::vector<std::string> texts;
        for (const Shown& row : shown)
            texts.push_back(row.text);
        if (texts != actual.rows)
            return fault("the view shows other rows than the list");
        for (std::size_t row = 0; row < shown.size(); ++row) {
            if (rows.sourceRow(row) != row)
                return fault("row " + std::to_string(row) + " reads another store row");
            if (!shown[row].faces)
                continue;
            std::vector<std::string> faces;
            for (const Shown& face : *shown[row].faces)
                faces.push_back(face.text);
            if (faces != actual.faces.at(row))
                return fault("the faces of " + shown[row].text + " differ from the list's");
        }
    }

    // Before a write: the view reads some keys, opens some groups and holds
    // one row whose key it read.
    std::string touch()
    {
        for (Shown& row : shown)
            row.held = false;
        if (shown.empty())
            return {};
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (random() % 3 != 0)
                rows.key(row, list);
        if (rows.shape() == RowOperations::Shape::grouped)
            for (std::size_t row = 0; row < shown.size(); ++row)
                if (!shown[row].faces && random() % 2 == 0)
                    open(row);
        const std::size_t held = random() % shown.size();
        shown[held].held = true;
        return rows.key(held, list);
    }

    // After the write: the held row is still the one it was, if it stayed.
    void checkHeld(const std::string& heldKey)
    {
        for (std::size_t row = 0; row < shown.size(); ++row)
            if (shown[row].held && rows.rows()[row].key != heldKey)
                return fault("the held row " + heldKey + " became " + rows.rows()[row].key);
    }
};

struct StoreFixture {
    DatabaseConfiguration config;
    std::shared_ptr<Database> db;
    std::vector<ObjectKey> families;
    std::mt19937 random;
    int nextID = 0;

    explicit StoreFixture(unsigned seed) : random(seed)
    {
        config.file = testing::makeTempDir("row-steps") / "library.sqlite";
        DatabaseConfiguration::setDefaultConfiguration(config);
        db = Database::open(config);
        db->write([&] {
            for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
                ManagedFamily family;
                family.name = name;
                family.sortName = name;
                families.push_back(db->add(family));
            }
        });
    }

    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    std::string anyName() { return std::string(1, char('a' + pick(26))) + std::to_string(nextID++); }
    std::optional<std::string> anyDesigner()
    {
        static const char* designers[] = {"Ann", "Bob", "Cleo"};
        return pick(4) == 0 ? std::nullopt : std::optional<std::string>(designers[pick(3)]);
    }
    void addNew()
    {
        ManagedFont font;
        font.id = "f" + std::to_string(nextID++);
        font.name = anyName();
        font.designer = anyDesigner();
        font.family = pick(6) == 0 ? Link<ManagedFamily>() : Link<ManagedFamily>(families[std::size_t(pick(4))]);
        db->add(font);
    }

    enum class Write { insert, remove, rename, edit, familyMove, all };

    // One write of the kind; `all` inserts, deletes, renames (a move) and
    // edits in place in one transaction.
    void write(Write kind)
    {
        auto fonts = db->objects<ManagedFont>();
        if (fonts.size() < 4)
            kind = Write::insert;
        auto chosen = [&]() -> ManagedFont& { return fonts[std::size_t(pick(int(fonts.size())))]; };
        db->write([&] {
            switch (kind) {
            case Write::insert:
                for (int n = pick(3) + 1; n > 0; --n)
                    addNew();
                break;
            case Write::remove: db->remove<ManagedFont>(chosen().key); break;
            case Write::rename:
                db->modify<ManagedFont>(chosen().key, [&](ManagedFont& font) { font.name = anyName(); });
                break;
            case Write::edit:
                db->modify<ManagedFont>(chosen().key, [&](ManagedFont& font) {
                    font.designer = font.designer == std::optional<std::string>("Ann") ? "Bob" : "Ann";
                });
                break;
            case Write::familyMove:
                db->modify<ManagedFont>(chosen().key, [&](ManagedFont& font) {
                    font.family = families[std::size_t(pick(4))];
                });
                break;
            case Write::all: {
                std::shuffle(fonts.begin(), fonts.end(), random);
                db->remove<ManagedFont>(fonts[0].key);
                addNew();
                db->modify<ManagedFont>(fonts[1].key, [&](ManagedFont& font) { font.name = anyName(); });
                db->modify<ManagedFont>(fonts[2].key, [&](ManagedFont& font) {
                    font.designer = font.designer == std::optional<std::string>("Ann") ? "Cleo" : "Ann";
                });
                db->modify<ManagedFont>(fonts[3].key, [&](ManagedFont& font) { font.name = anyName(); });
                break;
            }
            }
        });
    }
};

struct ListCase {
    const char* name;
    std::function<std::unique_ptr<ListUnderTest>(const std::shared_ptr<Database>&)> make;
};

const ListCase listCases[] = {
    {"flat", [](const std::shared_ptr<Database>& db) { return std::make_unique<FlatList>(db); }},
    {"families", [](const std::shared_ptr<Database>& db) { return std::make_unique<FamilyList>(db); }},
    {"designers", [](const std::shared_ptr<Database>& db) { return std::make_unique<DesignerOutline>(db); }},
};

} // namespace

TEST(RowOperations, RandomWritesReachEveryListStepByStep)
{
    using Write = StoreFixture::Write;
    const Write writes[] = {Write::insert, Write::remove, Write::rename, Write::edit, Write::familyMove, Write::all};
    for (const ListCase& listCase : listCases) {
        for (unsigned seed : {1u, 2u}) {
            SCOPED_TRACE(std::string(listCase.name) + " seed " + std::to_string(seed));
            StoreFixture f(seed);
            for (int n = 0; n < 10; ++n)
                f.write(Write::insert);
            auto list = listCase.make(f.db);
            StepView view(*list, f.random);
            list->observe([&](const CollectionChange& change) { view.follow(change); });
            ASSERT_TRUE(drainMainQueue([&] { return view.deliveries > 0; }, 10s));

            std::map<Kind, int> kindsSeen;
            for (int step = 0; step < 50; ++step) {
                const std::string held = view.touch();
                const auto before = view.deliveries;
                const auto plannedBefore = view.faults.size();
                f.write(writes[std::size_t(f.pick(6))]);
                // A write that changes nothing this list shows delivers nothing.
                drainMainQueue([&] { return view.deliveries > before; }, 1s);
                if (view.faults.size() == plannedBefore)
                    view.checkHeld(held);
            }
            EXPECT_EQ(view.faults, std::vector<std::string>{});
            view.check();
            EXPECT_EQ(view.faults, std::vector<std::string>{});
        }
    }
}

namespace {

// A reader over fixed rows for the step-order cases.
struct FixedRows final : RowOperations::Reader {
    std::vector<RowKey> keys;
    std::vector<Faces> groups;
    std::size_t count() override { return keys.size(); }
    RowKey key(std::size_t row) override { return keys.at(row); }
    std::size_t faceCount(std::size_t row) override { return groups.at(row).keys.size(); }
    Faces faces(std::size_t row) override { return groups.at(row); }
};

std::string describe(const std::vector<RowStep>& steps)
{
    std::ostringstream out;
    for (const RowStep& step : steps) {
        if (step.group)
            out << "g" << *step.group << ":";
        switch (step.kind) {
        case Kind::removal: out << "-" << step.first << ".." << step.last; break;
        case Kind::insertion: out << "+" << step.first << ".." << step.last; break;
        case Kind::move: out << "m" << step.first << ">" << step.to; break;
        case Kind::update: out << "u" << step.first << ".." << step.last; break;
        }
        out << " ";
    }
    return out.str();
}

} // namespace

TEST(RowOperations, StepsRemoveFromTheHighestThenInsertAndMoveFromTheTopThenUpdate)
{
    struct Case {
        const char* name;
        std::vector<RowKey> before;
        bool keysRead;
        CollectionChange::Update update;
        std::vector<RowKey> after;
        std::string steps;
    };
    const Case cases[] = {
        {"runs of removals, highest first", {"a", "b", "c", "d", "e"}, true, {{0, 1, 3}, {}, {}}, {"c", "e"},
         "-3..3 -0..1 "},
        {"runs of insertions, lowest first", {"a", "b"}, true, {{}, {0, 2, 3}, {}}, {"x", "a", "y", "z", "b"},
         "+0..0 +2..3 "},
        {"a deleted key that returns moves", {"a", "b", "c", "d"}, true, {{0}, {3}, {1}}, {"b", "c", "d", "a"},
         "m0>3 u0..0 u3..3 "},
        {"an unread key is removed and inserted", {"a", "b", "c", "d"}, false, {{0}, {3}, {}}, {"b", "c", "d", "a"},
         "-0..0 +3..3 "},
        {"insert, delete, move and update in one change", {"a", "b", "c", "d", "e"}, true,
         {{1, 3}, {0, 2}, {2}}, {"d", "a", "x", "c", "e"}, "-1..1 m2>0 +2..2 u0..0 u3..3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedRows store;
        store.keys = c.before;
        RowOperations rows(RowOperations::Shape::flat);
        rows.reset(c.before.size());
        if (c.keysRead)
            for (std::size_t row = 0; row < c.before.size(); ++row)
                rows.key(row, store);
        store.keys = c.after;
        const auto steps = rows.plan(c.update, store);
        ASSERT_TRUE(steps);
        EXPECT_EQ(describe(*steps), c.steps);
        for (const RowStep& step : *steps)
            rows.apply(step);
        for (std::size_t row = 0; row < c.after.size(); ++row)
            EXPECT_EQ(rows.sourceRow(row), row);
    }
}

TEST(RowOperations, FacesOfAChangedGroupAreComparedByKeyOnlyOnceRead)
{
    FixedRows store;
    store.keys = {"fam1", "fam2"};
    store.groups = {{{"a", "b", "c"}, {}, false, std::nullopt}, {{"d"}, {}, false, std::nullopt}};
    RowOperations rows(RowOperations::Shape::grouped);
    rows.reset(2);
    EXPECT_EQ(rows.faceCount(0, store), 3u);

    // Counted only: the same number repaints the header and every face.
    store.groups[0] = {{"a", "b", "c"}, {"b"}, false, std::nullopt};
    auto steps = rows.plan({{}, {}, {0}}, store);
    ASSERT_TRUE(steps);
    EXPECT_EQ(describe(*steps), "u0..0 g0:u0..2 ");

    // Read now: one face renamed repaints that face alone; one gone is removed.
    store.groups[0] = {{"a", "c"}, {"c"}, false, std::nullopt};
    steps = rows.plan({{}, {}, {0}}, store);
    ASSERT_TRUE(steps);
    EXPECT_EQ(describe(*steps), "g0:-1..1 g0:u1..1 ");
    for (const RowStep& step : *steps)
        rows.apply(step);
    EXPECT_EQ(rows.faceCount(0, store), 2u);

    // A group the view never opened changes its header only.
    store.groups[1] = {{"d", "e"}, {}, true, std::nullopt};
    steps = rows.plan({{}, {}, {1}}, store);
    ASSERT_TRUE(steps);
    EXPECT_EQ(describe(*steps), "u1..1 ");
}

TEST(RowOperations, AChangeThatDoesNotFitTheRowsIsRefused)
{
    const CollectionChange::Update updates[] = {
        {{5}, {}, {}},       // a deletion beyond the rows
        {{}, {}, {3}},       // a modification beyond them
        {{0}, {}, {0}},      // deleted and modified
        {{1, 0}, {}, {}},    // not ascending
        {{}, {0}, {}},       // leads to a count the store does not have
    };
    for (const auto& update : updates) {
        FixedRows store;
        store.keys = {"a", "b", "c"};
        RowOperations rows(RowOperations::Shape::flat);
        rows.reset(3);
        EXPECT_FALSE(rows.plan(update, store));
        EXPECT_EQ(rows.count(), 3u);
    }
}

TEST(RowOperations, ModifiedRowsAreFoundAtTheirPlacesAfterTheChange)
{
    // Before: a b c d e; delete b, insert x at 0 and y at 3: x a c y d e.
    const CollectionChange::Update update{{1}, {0, 3}, {0, 2, 4}};
    EXPECT_EQ(RowOperations::modifiedAfter(update), (std::vector<std::size_t>{1, 2, 5}));
}

} // namespace glyphora

namespace glyphora {

TEST(RowOperations, ASourceSwapKeepsTheRowsBothSourcesHaveAndReplacesCountedGroupsTogether)
{
    using Swapped = RowOperations::Swapped;
    struct Case {
        const char* name;
        std::vector<RowKey> before;
        bool keysRead;
        std::vector<RowKey> after;
        // How a row both sources have shows (by key); the others show the same.
        std::map<RowKey, Swapped> swapped;
        std::string steps;
    };
    // Thirty rows, and the even ones of them: more keys than a first table holds.
    std::vector<RowKey> thirty, even;
    std::string oddGo;
    for (int row = 0; row < 30; ++row) {
        thirty.push_back("key " + std::to_string(row));
        if (row % 2 == 0)
            even.push_back(thirty.back());
    }
    for (int row = 29; row > 0; row -= 2)
        oddGo += "-" + std::to_string(row) + ".." + std::to_string(row) + " ";
    const Case cases[] = {
        {"a narrower filter removes rows from the highest", {"a", "b", "c", "d", "e"}, true, {"a", "c", "e"}, {},
         "-3..3 -1..1 "},
        {"many rows, every other one going", thirty, true, even, {}, oddGo},
        {"a key shown twice stays on its first row", {"a", "b", "a"}, true, {"a", "b"}, {}, "-2..2 "},
        {"a wider filter inserts rows from the top", {"a", "c"}, true, {"a", "b", "c", "d"}, {}, "+1..1 +3..3 "},
        {"the same rows take no step", {"a", "b", "c"}, true, {"a", "b", "c"}, {}, ""},
        {"a row that shows otherwise repaints alone", {"a", "b", "c"}, true, {"a", "b", "c"}, {{"b", Swapped::changed}},
         "u1..1 "},
        {"rows never read go and come again", {"a", "b"}, false, {"a", "b"}, {}, "-0..1 +0..1 "},
        {"counted groups of as many faces stay", {"a", "b", "c"}, true, {"a", "c"},
         {{"a", Swapped::countedSame}, {"c", Swapped::countedSame}}, "-1..1 "},
        {"one counted group of another number replaces every counted group", {"a", "b", "c", "d", "e"}, true,
         {"a", "b", "c", "d"},
         {{"b", Swapped::countedSame}, {"c", Swapped::countedOther}, {"d", Swapped::countedSame},
          {"a", Swapped::changed}},
         "-1..4 +1..3 u0..0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedRows old;
        old.keys = c.before;
        RowOperations rows(RowOperations::Shape::flat);
        rows.reset(c.before.size());
        if (c.keysRead)
            for (std::size_t row = 0; row < c.before.size(); ++row)
                rows.key(row, old);
        FixedRows now;
        now.keys = c.after;
        std::vector<RowKey> asked;
        const auto steps = rows.planSwap(now, [&](std::size_t row, const ListRow& shown) {
            EXPECT_EQ(shown.key, c.after.at(row));
            asked.push_back(shown.key);
            const auto found = c.swapped.find(shown.key);
            return found == c.swapped.end() ? Swapped::same : found->second;
        });
        ASSERT_TRUE(steps);
        EXPECT_EQ(describe(*steps), c.steps);
        // Only rows both sources have are asked about.
        for (const RowKey& key : asked)
            EXPECT_NE(std::find(c.before.begin(), c.before.end(), key), c.before.end()) << key;
        // Applied in order, the steps leave every row on its row of the new source.
        for (const RowStep& step : *steps)
            rows.apply(step);
        ASSERT_EQ(rows.count(), c.after.size());
        for (std::size_t row = 0; row < c.after.size(); ++row) {
            EXPECT_EQ(rows.sourceRow(row), row);
            EXPECT_EQ(rows.key(row, now), c.after[row]);
        }
    }
}

} // namespace glyphora

namespace glyphora {

// A face's index names its group by serial: after every step of a new list
// (rows removed, inserted and moved a range at a time) each group is found
// at the row it stands on, asked once or many times between two steps, and
// a group that went is found nowhere.
TEST(RowOperations, GroupsAreFoundByTheirSerialAfterEveryStep)
{
    FixedRows old;
    for (int i = 0; i < 60; ++i)
        old.keys.push_back("k" + std::to_string(i));
    RowOperations rows(RowOperations::Shape::flat);
    rows.reset(old.keys.size());
    for (std::size_t row = 0; row < old.keys.size(); ++row)
        rows.key(row, old);
    std::map<RowKey, std::uint64_t> serials;
    for (std::size_t row = 0; row < rows.count(); ++row)
        serials[old.keys[row]] = rows.rows()[row].serial;

    FixedRows now;
    // Every third row goes, two come, and the order of some that stay changes.
    for (int i = 59; i >= 0; --i)
        if (i % 3 != 0)
            now.keys.push_back("k" + std::to_string(i));
    now.keys.insert(now.keys.begin() + 5, "new1");
    now.keys.push_back("new2");
    const auto steps = rows.planSwap(now, [](std::size_t, const ListRow&) { return RowOperations::Swapped::same; });
    ASSERT_TRUE(steps);
    for (const bool askEveryRow : {false, true}) {
        SCOPED_TRACE(askEveryRow ? "every row asked between steps" : "one row asked between steps");
        RowOperations applied = rows;
        std::size_t asked = 0;
        for (const RowStep& step : *steps) {
            applied.apply(step);
            const std::size_t count = applied.count();
            for (std::size_t i = 0; i < (askEveryRow ? count : std::min<std::size_t>(count, 1)); ++i) {
                // From the end: the rows a removal moved.
                const std::size_t row = count - 1 - (i + asked) % count;
                EXPECT_EQ(applied.groupRow(applied.rows()[row].serial), row);
            }
            ++asked;
        }
        ASSERT_EQ(applied.count(), now.keys.size());
        for (std::size_t row = 0; row < now.keys.size(); ++row)
            EXPECT_EQ(applied.rows()[row].key, now.keys[row]);
        for (const auto& [key, serial] : serials) {
            const auto stays = std::find(now.keys.begin(), now.keys.end(), key);
            const auto found = applied.groupRow(serial);
            if (stays == now.keys.end())
                EXPECT_EQ(found, std::nullopt) << key;
            else
                EXPECT_EQ(found, std::size_t(stays - now.keys.begin())) << key;
        }
    }
}

} // namespace glyphora

namespace glyphora {

// Rows numbered far apart, as after a long session of lists (a few kept from
// the first list, the others new), are found by serial as rows numbered
// together are; a serial between them, below them or past them is not.
TEST(RowOperations, GroupsNumberedFarApartAreFoundByTheirSerial)
{
    struct Case {
        const char* name;
        int first; // how many rows the first list has
    };
    for (const Case& c : {Case{"numbered together", 40}, Case{"numbered far apart", 9000}}) {
        SCOPED_TRACE(c.name);
        FixedRows old;
        for (int i = 0; i < c.first; ++i)
            old.keys.push_back("k" + std::to_string(i));
        RowOperations rows(RowOperations::Shape::flat);
        rows.reset(old.keys.size());
        for (std::size_t row = 0; row < old.keys.size(); ++row)
            rows.key(row, old);
        const std::uint64_t lowest = rows.rows().front().serial;
        const std::uint64_t between = rows.rows()[std::size_t(c.first / 2)].serial;

        FixedRows now;
        now.keys = {"k0", "new1", "k1", "k" + std::to_string(c.first - 1), "new2"};
        const auto steps = rows.planSwap(now, [](std::size_t, const ListRow&) { return RowOperations::Swapped::same; });
        ASSERT_TRUE(steps);
        for (const RowStep& step : *steps)
            rows.apply(step);
        ASSERT_EQ(rows.count(), now.keys.size());
        std::uint64_t highest = 0;
        // Asked more often than the few looked for along the rows.
        for (int round = 0; round < 4; ++round)
            for (std::size_t row = 0; row < rows.count(); ++row) {
                EXPECT_EQ(rows.rows()[row].key, now.keys[row]);
                EXPECT_EQ(rows.groupRow(rows.rows()[row].serial), row) << now.keys[row];
                highest = std::max(highest, rows.rows()[row].serial);
            }
        EXPECT_EQ(rows.groupRow(between), std::nullopt);
        EXPECT_EQ(rows.groupRow(lowest - 1), std::nullopt);
        EXPECT_EQ(rows.groupRow(highest + 1), std::nullopt);
        EXPECT_EQ(rows.groupRow(highest + 100000), std::nullopt);
    }
}

} // namespace glyphora
