// The live item model under QAbstractItemModelTester while a real store
// inserts, deletes, renames (moves) and edits fonts: a flat list sorted by
// name and a list of families with their faces. After every delivery the
// model shows exactly the store's rows, and an index a view holds on a row
// (a selection) follows its font when a rename moves it.

#include "qt/EventWaits.h"
#include "qt/PersistentIndexes.h"
#include "TestEnvironment.h"

#include "library/GroupingContainer.h"
#include "lists/qt/LiveListModel.h"
#include "lists/qt/OutlineView.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/FontResults.h"
#include "storage/ManagedFamily.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <unordered_set>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

QString shownValues(const ManagedFont& font)
{
    return QString::fromStdString(font.id + "|" + font.name + "|" + font.designer.value_or("-"));
}

// Every font sorted by name, one row each.
class FlatFonts final : public LiveListModel {
public:
    explicit FlatFonts(std::shared_ptr<FontResults> results)
        : LiveListModel(RowOperations::Shape::flat), results_(std::move(results))
    {
    }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto row = storeRow(index);
        if (role != Qt::DisplayRole || !row || *row >= results_->count())
            return {};
        return index.column() == 0 ? shownValues((*results_)[*row]) : QVariant(int(*row));
    }
    QStringList storeRows() const
    {
        QStringList rows;
        for (std::size_t row = 0; row < results_->count(); ++row)
            rows << shownValues((*results_)[row]);
        return rows;
    }

private:
    std::size_t count() override { return results_->count(); }
    RowKey key(std::size_t row) override { return (*results_)[row].id; }

    std::shared_ptr<FontResults> results_;
};

// A row per family, its faces beneath it.
class FamilyFonts final : public LiveListModel {
public:
    explicit FamilyFonts(std::shared_ptr<GroupingContainer> container)
        : LiveListModel(RowOperations::Shape::grouped), container_(std::move(container))
    {
    }
    int columnCount(const QModelIndex& = {}) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto row = storeRow(index);
        if (role != Qt::DisplayRole || !row || *row >= container_->count())
            return {};
        if (isHeader(index))
            return QString::fromStdString(GroupingContainer::familyKey(container_->managed(*row)));
        const auto face = faceRow(index);
        const auto fonts = container_->managedList(*row);
        if (!face || *face >= fonts.size())
            return {};
        given_[GroupingContainer::familyKey(fonts[*face])][fonts[*face].id] = shownValues(fonts[*face]);
        return shownValues(fonts[*face]);
    }

private:
    Notifier* rowsNotifier() const override { return container_->notifier().get(); }
    std::size_t count() override { return container_->count(); }
    RowKey key(std::size_t row) override { return GroupingContainer::familyKey(container_->managed(row)); }
    std::size_t faceCount(std::size_t row) override { return container_->managedList(row).size(); }
    Faces faces(std::size_t row) override
    {
        Faces made;
        const RowKey family = key(row);
        for (const ManagedFont& font : container_->managedList(row)) {
            made.keys.push_back(font.id);
            const auto& known = given_[family];
            if (const auto found = known.find(font.id); found != known.end() && found->second != shownValues(font))
                made.changed.insert(font.id);
        }
        return made;
    }

    std::shared_ptr<GroupingContainer> container_;
    // What the view was shown of each face, by family and font.
    mutable std::map<RowKey, std::map<RowKey, QString>> given_;
};

struct Store {
    DatabaseConfiguration config;
    std::shared_ptr<Database> db;
    std::vector<ObjectKey> families;
    std::mt19937 random{5};
    int nextID = 0;

    Store()
    {
        config.file = glyphora::testing::makeTempDir("live-model") / "library.sqlite";
        DatabaseConfiguration::setDefaultConfiguration(config);
        db = Database::open(config);
        db->write([&] {
            for (const char* name : {"Alpha", "Beta", "Gamma"}) {
                ManagedFamily family;
                family.name = name;
                family.sortName = name;
                families.push_back(db->add(family));
            }
        });
        for (int n = 0; n < 8; ++n)
            db->write([&] { add(); });
    }
    int pick(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random); }
    std::string anyName() { return std::string(1, char('a' + pick(26))) + std::to_string(nextID++); }
    ManagedFont add()
    {
        ManagedFont font;
        font.id = "f" + std::to_string(nextID++);
        font.name = anyName();
        font.family = families[std::size_t(pick(3))];
        font.key = db->add(font);
        return font;
    }
    // Inserts, deletes, renames and edits, alone or all in one write.
    void write()
    {
        auto fonts = db->objects<ManagedFont>();
        std::shuffle(fonts.begin(), fonts.end(), random);
        const int kind = fonts.size() < 4 ? 0 : pick(5);
        db->write([&] {
            if (kind == 0 || kind == 4)
                add();
            if (kind == 1 || kind == 4)
                db->remove<ManagedFont>(fonts[0].key);
            if (kind == 2 || kind == 4)
                db->modify<ManagedFont>(fonts[1].key, [&](ManagedFont& font) { font.name = anyName(); });
            if (kind == 3 || kind == 4)
                db->modify<ManagedFont>(fonts[2].key, [&](ManagedFont& font) {
                    font.designer = font.designer ? std::nullopt : std::optional<std::string>("Ann");
                    font.family = families[std::size_t(pick(3))];
                });
        });
    }
};

// The fonts of the results by family, their primaries first by name, tagged with nothing.
std::shared_ptr<GroupingContainer> familiesOf(std::shared_ptr<FontResults> results)
{
    return std::make_shared<GroupingContainer>(
        std::vector<Tag>{}, Ordering{}, nullptr,
        GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
        [](const ManagedFont&, const Tag&) { return false; }, std::move(results));
}

// A grouped list of the store's fonts by family that follows each delivery
// of its container, as the program's lists do; the first delivery is waited
// for by the test.
struct FollowedFamilies {
    explicit FollowedFamilies(const Store& store)
        : container(familiesOf(FontRepo(store.db).results(std::nullopt, {{"name", true}}))), model(container)
    {
        subscription = container->notifier()->subscribe([this](const CollectionChange& change) {
            ++deliveries;
            model.applyChanges(change);
        });
        GroupingContainer::observe(container);
    }

    std::shared_ptr<GroupingContainer> container;
    FamilyFonts model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    std::size_t deliveries = 0;
    SimpleNotifier<CollectionChange>::SubscriptionPtr subscription;
};

QStringList modelRows(const QAbstractItemModel& model, const QModelIndex& parent = {})
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row)
        rows << model.index(row, 0, parent).data().toString();
    return rows;
}

} // namespace

TEST(LiveListModel, AFlatListFollowsRandomWritesAndKeepsAHeldRowOnItsFont)
{
    Store store;
    auto results = FontRepo(store.db).results(std::nullopt, {{"name", true}});
    FlatFonts model(results);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::size_t deliveries = 0;
    results->observe([&](const CollectionChange& change) {
        ++deliveries;
        model.applyChanges(change);
    });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // The view holds one row, as a selection does.
        const QPersistentModelIndex held = model.index(store.pick(model.rowCount()), 0);
        const QString heldID = held.data().toString().section('|', 0, 0);
        const auto before = deliveries;
        store.write();
        glyphora::testing::waitUntil([&] { return deliveries > before; }, 1s);
        ASSERT_EQ(modelRows(model), model.storeRows());
        if (held.isValid()) {
            EXPECT_EQ(held.data().toString().section('|', 0, 0), heldID);
        }
    }
    EXPECT_GT(moved.count(), 0);
    EXPECT_EQ(reset.count(), 0);
}

TEST(LiveListModel, AGroupedListFollowsRandomWritesInItsHeadersAndOpenGroups)
{
    Store store;
    FollowedFamilies followed(store);
    FamilyFonts& model = followed.model;
    const auto& container = followed.container;
    const std::size_t& deliveries = followed.deliveries;
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const auto before = deliveries;
        store.write();
        glyphora::testing::waitUntil([&] { return deliveries > before; }, 1s);
        ASSERT_EQ(model.rowCount(), int(container->count()));
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex header = model.index(row, 0);
            EXPECT_EQ(header.data().toString().toStdString(), GroupingContainer::familyKey(container->managed(row)));
            QStringList faces;
            for (const ManagedFont& font : container->managedList(std::size_t(row)))
                faces << shownValues(font);
            ASSERT_EQ(modelRows(model, header), faces) << "family " << row;
        }
    }
    EXPECT_EQ(reset.count(), 0);
}

// A list made after its collection's first delivery (a list shown over a
// container that another observer loaded): it reads its rows and follows from
// them. It is not reset once it shows, and a write between its read and its
// subscription reaches it: as row steps when delivered after it subscribed,
// as one reset when delivered before.
TEST(LiveListModel, AListThatFollowsAfterTheFirstDeliveryStartsFromTheRowsItRead)
{
    struct Case {
        const char* what;
        bool deliveredBeforeFollowing;
        int resets;
    };
    const Case cases[] = {
        {"the write is delivered after the list follows", false, 0},
        {"the write is delivered before the list follows", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        auto results = FontRepo(store.db).results(std::nullopt, {{"name", true}});
        auto container = familiesOf(results);
        std::size_t deliveries = 0;
        auto first = container->notifier()->subscribe([&](const CollectionChange&) { ++deliveries; });
        GroupingContainer::observe(container);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));

        FamilyFonts model(container);
        model.reloadRows();
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int row = 0; row < model.rowCount(); ++row)
            modelRows(model, model.index(row, 0)); // the groups are open
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // A new face in one write with an edit of a shown face.
        const ManagedFont edited = container->managedList(0).front();
        store.db->write([&] {
            store.add();
            store.db->modify<ManagedFont>(edited.key, [](ManagedFont& font) { font.designer = "Bea"; });
        });
        if (c.deliveredBeforeFollowing) {
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 1; }));
        }
        model.follow();
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 1; }));
        glyphora::testing::waitUntil([] { return false; }, 100ms);
        EXPECT_EQ(reset.count(), c.resets);
        ASSERT_EQ(model.rowCount(), int(container->count()));
        for (int row = 0; row < model.rowCount(); ++row) {
            QStringList faces;
            for (const ManagedFont& font : container->managedList(std::size_t(row)))
                faces << shownValues(font);
            ASSERT_EQ(modelRows(model, model.index(row, 0)), faces) << "family " << row;
        }
        if (!c.deliveredBeforeFollowing) {
            EXPECT_GT(changed.count(), 0); // the edited face's row is repainted
        }

        // The next write reaches it at once, as row steps.
        reset.clear();
        const auto before = deliveries;
        store.db->write([&] { store.add(); });
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > before; }));
        EXPECT_EQ(reset.count(), 0);
        EXPECT_EQ(model.rowCount(), int(container->count()));
    }
}

namespace {

// Groups of the same number of faces, read from no store.
class ShapedOutline final : public LiveListModel {
public:
    ShapedOutline(std::size_t groups, std::size_t facesEach)
        : LiveListModel(RowOperations::Shape::grouped), groups_(groups), facesEach_(facesEach)
    {
    }
    int columnCount(const QModelIndex& = {}) const override { return 2; }
    QVariant data(const QModelIndex&, int) const override { return {}; }

private:
    std::size_t count() override { return groups_; }
    RowKey key(std::size_t row) override { return "g" + std::to_string(row); }
    std::size_t faceCount(std::size_t) override { return facesEach_; }
    Faces faces(std::size_t row) override
    {
        Faces made;
        for (std::size_t face = 0; face < facesEach_; ++face)
            made.keys.push_back(key(row) + "f" + std::to_string(face));
        return made;
    }

    std::size_t groups_, facesEach_;
};

} // namespace

// A view opened whole holds an index on every row, each kept in the model's
// hash of indexes, whose slot is the hash's low bits; indexes that crowd into
// a few slots fill one long run of it, and removing them one by one when the
// view goes took over a minute at 10,000 faces in families of several. The
// rows of such an outline spread over a table of 2^16 slots (more than twice
// as many as the rows, as the model's hash keeps it) as random values would,
// and each face still finds its group.
TEST(LiveListModel, TheRowsOfAnOutlineOpenedWholeHashApart)
{
    struct Case {
        std::size_t groups, facesEach;
    };
    for (const Case c : {Case{2000, 6}, Case{500, 24}, Case{10'000, 1}}) {
        SCOPED_TRACE(std::to_string(c.groups) + " groups of " + std::to_string(c.facesEach));
        ShapedOutline model(c.groups, c.facesEach);
        model.reloadRows();
        std::unordered_set<std::size_t> taken;
        std::size_t rows = 0;
        for (int group = 0; group < model.rowCount(); ++group) {
            const QModelIndex header = model.index(group, 0);
            taken.insert(qHash(header, 0) & 0xFFFF);
            ++rows;
            ASSERT_EQ(model.rowCount(header), int(c.facesEach));
            for (int face = 0; face < model.rowCount(header); ++face)
                for (int column = 0; column < model.columnCount(); ++column) {
                    const QModelIndex index = model.index(face, column, header);
                    taken.insert(qHash(index, 0) & 0xFFFF);
                    ++rows;
                    ASSERT_EQ(model.parent(index), header);
                    ASSERT_EQ(model.faceRow(index), std::size_t(face));
                }
        }
        // Random values would leave more than two thirds of them a slot of their own.
        EXPECT_GT(taken.size(), rows / 2) << rows << " rows";
    }
}

// Rows deleted from several places in one write, with the list asked to let
// them go as one: the rows that stay are put first in one layout change, and
// the rest go in one removal. The rows and every held index come out as
// when each run goes by itself: an index on a row that stays (in any column)
// still names its font, one on a row that went is invalid, and a face held
// under a family that stays still names its face.
TEST(LiveListModel, RowsThatGoFromSeveralPlacesGoAsOneAndHeldRowsKeepTheirFonts)
{
    struct Case {
        const char* what;
        int fonts;
        std::vector<int> deleted; // rows, in the list's order, deleted in one write
        int runs;
    };
    // More indexes move than Qt is given at once: an index put back meets
    // the one of its new row that has yet to move.
    std::vector<int> everyThird;
    for (int row = 0; row < 300; row += 3)
        everyThird.push_back(row);
    const Case cases[] = {
        {"the first and the last", 12, {0, 11}, 2},
        {"every other one", 12, {1, 3, 5, 7, 9, 11}, 6},
        {"two runs of two, and one alone", 12, {0, 1, 4, 5, 8}, 3},
        {"all but the middle one", 12, {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11}, 2},
        {"one run alone", 12, {3, 4, 5}, 1},
        {"every third of 300", 300, everyThird, 100},
    };
    for (const Case& c : cases)
        for (const bool gathered : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (gathered ? ", gathered" : ", run by run"));
            Store store;
            store.db->write([&] {
                for (int n = 8; n < c.fonts; ++n)
                    store.add();
            });
            auto results = FontRepo(store.db).results(std::nullopt, {{"name", true}});
            FlatFonts model(results);
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            std::size_t deliveries = 0;
            results->observe([&](const CollectionChange& change) {
                ++deliveries;
                model.applyChanges(change);
            });
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));
            ASSERT_EQ(model.rowCount(), c.fonts);
            model.setGathersRemovals([gathered] { return gathered; });

            std::vector<std::pair<QPersistentModelIndex, QString>> held;
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    held.emplace_back(model.index(row, column), model.index(row, 0).data().toString());
            std::unordered_set<std::string> gone;
            for (const int row : c.deleted)
                gone.insert(model.index(row, 0).data().toString().section('|', 0, 0).toStdString());
            QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
            QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
            const auto before = deliveries;
            store.db->write([&] {
                for (const ManagedFont& font : store.db->objects<ManagedFont>())
                    if (gone.contains(font.id))
                        store.db->remove<ManagedFont>(font.key);
            });
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > before; }));

            ASSERT_EQ(modelRows(model), model.storeRows());
            EXPECT_EQ(model.rowCount(), c.fonts - int(c.deleted.size()));
            const bool asOne = gathered && c.runs > 1;
            EXPECT_EQ(removals.count(), asOne ? 1 : c.runs);
            EXPECT_EQ(layouts.count(), asOne ? 1 : 0);
            for (const auto& [index, shown] : held) {
                const std::string id = shown.section('|', 0, 0).toStdString();
                if (gone.contains(id)) {
                    EXPECT_FALSE(index.isValid()) << id;
                    continue;
                }
                ASSERT_TRUE(index.isValid()) << id;
                EXPECT_EQ(model.index(index.row(), 0).data().toString(), shown) << "column " << index.column();
                // Qt finds a held index by the row it names now: a view asks
                // whether a row is open or selected that way.
                EXPECT_EQ(QPersistentModelIndex(model.index(index.row(), index.column())), index)
                    << id << ", column " << index.column();
            }
        }
}

TEST(LiveListModel, FamiliesThatGoFromSeveralPlacesGoAsOneAndTheFacesOfThoseThatStayKeepTheirIndexes)
{
    Store store;
    // Six more families of two faces each, named to sort after the store's own.
    std::vector<ObjectKey> six;
    store.db->write([&] {
        for (const char* name : {"Kappa", "Lambda", "Mu", "Nu", "Omicron", "Pi"}) {
            ManagedFamily family;
            family.name = name;
            family.sortName = name;
            six.push_back(store.db->add(family));
        }
        for (const ObjectKey family : six)
            for (int face = 0; face < 2; ++face) {
                ManagedFont font = store.add();
                store.db->modify<ManagedFont>(font.key, [&](ManagedFont& made) { made.family = family; });
            }
    });
    FollowedFamilies followed(store);
    FamilyFonts& model = followed.model;
    const std::size_t& deliveries = followed.deliveries;
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));
    ASSERT_GE(model.rowCount(), 7);
    model.setGathersRemovals([] { return true; });

    // Every family is held, with the faces it shows; two apart from each other go.
    struct Held {
        QPersistentModelIndex header;
        QString name;
        std::vector<std::pair<QPersistentModelIndex, QString>> faces;
    };
    std::vector<Held> held;
    for (int row = 0; row < model.rowCount(); ++row) {
        Held family{model.index(row, 0), model.index(row, 0).data().toString(), {}};
        for (int face = 0; face < model.rowCount(family.header); ++face)
            family.faces.emplace_back(model.index(face, 0, family.header),
                                      model.index(face, 0, family.header).data().toString());
        held.push_back(std::move(family));
    }
    const std::unordered_set<std::string> goneFamilies{held[1].name.toStdString(),
                                                       held[held.size() - 2].name.toStdString()};
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    const auto before = deliveries;
    store.db->write([&] {
        for (const ManagedFont& font : store.db->objects<ManagedFont>())
            if (goneFamilies.contains(GroupingContainer::familyKey(font)))
                store.db->remove<ManagedFont>(font.key);
    });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > before; }));

    ASSERT_EQ(model.rowCount(), int(held.size()) - 2);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(removals.count(), 1);
    for (const Held& family : held) {
        SCOPED_TRACE(family.name.toStdString());
        if (goneFamilies.contains(family.name.toStdString())) {
            EXPECT_FALSE(family.header.isValid());
            for (const auto& face : family.faces)
                EXPECT_FALSE(face.first.isValid());
            continue;
        }
        ASSERT_TRUE(family.header.isValid());
        EXPECT_EQ(family.header.data().toString(), family.name);
        EXPECT_EQ(QPersistentModelIndex(model.index(family.header.row(), 0)), family.header);
        for (const auto& [face, shown] : family.faces) {
            ASSERT_TRUE(face.isValid());
            EXPECT_EQ(face.parent(), QModelIndex(family.header));
            EXPECT_EQ(face.data().toString(), shown);
        }
    }
}

// Families that go from several places while many rows are selected still
// go as one: the view holds its selection as rows meanwhile. What stays
// selected, and what the selection model tells as deselected, are what the
// families run by run leave and tell.
TEST(LiveListModel, FamiliesThatGoAsOneUnderALargeSelectionLeaveItAsTheyLeaveItRunByRun)
{
    constexpr int familyCount = 120;
    // A family goes when it is every third, or in the run from 60 to 65, or among the last two.
    const auto goes = [](int family) { return family % 3 == 1 || (family >= 60 && family <= 65) || family >= 118; };
    struct Case {
        const char* what;
        std::function<void(OutlineView&, const QAbstractItemModel&)> select;
    };
    const auto rows = [](const QAbstractItemModel& model, int top, int bottom, const QModelIndex& parent = {}) {
        return QItemSelection(model.index(top, 0, parent), model.index(bottom, model.columnCount(parent) - 1, parent));
    };
    const Case cases[] = {
        {"everything", [](OutlineView& view, const QAbstractItemModel&) { view.selectAll(); }},
        {"two runs of families, without their faces",
         [&](OutlineView& view, const QAbstractItemModel& model) {
             QItemSelection selection = rows(model, 5, 40);
             selection.merge(rows(model, 58, 119), QItemSelectionModel::Select);
             view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
         }},
        {"the faces of most families, and a face alone",
         [&](OutlineView& view, const QAbstractItemModel& model) {
             QItemSelection selection;
             for (int family = 0; family < familyCount; family += family % 4 == 3 ? 2 : 1)
                 selection.merge(rows(model, 0, 1, model.index(family, 0)), QItemSelectionModel::Select);
             selection.merge(rows(model, 1, 1, model.index(3, 0)), QItemSelectionModel::Select);
             view.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
         }},
    };
    // A row by its family's name and its own: the same in every store made alike.
    const auto named = [](const QModelIndex& row) {
        return row.parent().isValid() ? row.parent().data().toString() + " / " + row.data().toString()
                                      : row.data().toString();
    };
    const auto familyOf = [](const QString& name) { return name.section(" / ", 0, 0); };
    const auto strings = [](const QStringList& list) {
        std::vector<std::string> made;
        for (const QString& item : list)
            made.push_back(item.toStdString());
        return made;
    };
    for (const Case& c : cases) {
        std::map<bool, std::vector<std::string>> outcomes;
        for (const bool gathered : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (gathered ? ", gathered" : ", run by run"));
            Store store;
            std::vector<ObjectKey> families;
            store.db->write([&] {
                for (const ManagedFont& font : store.db->objects<ManagedFont>())
                    store.db->remove<ManagedFont>(font.key);
                for (int n = 0; n < familyCount; ++n) {
                    ManagedFamily family;
                    family.name = QStringLiteral("Family %1").arg(n, 3, 10, QLatin1Char('0')).toStdString();
                    family.sortName = family.name;
                    families.push_back(store.db->add(family));
                }
                for (const ObjectKey family : families)
                    for (int face = 0; face < 2; ++face) {
                        ManagedFont font = store.add();
                        store.db->modify<ManagedFont>(font.key, [&](ManagedFont& made) {
                            made.family = family;
                            made.name = "face" + std::to_string(face);
                        });
                    }
            });
            FollowedFamilies followed(store);
            FamilyFonts& model = followed.model;
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return followed.deliveries > 0; }));
            ASSERT_EQ(model.rowCount(), familyCount);
            OutlineView view;
            view.setModel(&model);
            view.expandAll();
            if (!gathered)
                model.setGathersRemovals(LiveListModel::Gathering{});
            c.select(view, model);

            QStringList selectedBefore;
            for (const QModelIndex& row : view.selectedRows())
                selectedBefore << named(row);
            ASSERT_GT(selectedBefore.size(), 64);
            QStringList goneFamilies;
            for (int row = 0; row < familyCount; ++row)
                if (goes(row))
                    goneFamilies << model.index(row, 0).data().toString();
            // How many rows the selection tells as deselected. (The store no
            // longer has the rows that go, so their names cannot be read.)
            std::size_t deselected = 0;
            QObject::connect(view.selectionModel(), &QItemSelectionModel::selectionChanged,
                             [&](const QItemSelection& came, const QItemSelection& gone) {
                                 EXPECT_TRUE(came.isEmpty());
                                 deselected += OutlineSelectionModel::rowsIn(gone).size();
                             });
            QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
            QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
            const auto before = followed.deliveries;
            store.db->write([&] {
                for (const ManagedFont& font : store.db->objects<ManagedFont>())
                    if (goneFamilies.contains(QString::fromStdString(GroupingContainer::familyKey(font))))
                        store.db->remove<ManagedFont>(font.key);
            });
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return followed.deliveries > before; }));

            ASSERT_EQ(model.rowCount(), familyCount - int(goneFamilies.size()));
            EXPECT_EQ(layouts.count(), gathered ? 1 : 0);
            int runs = 0;
            for (int row = 0; row < familyCount; ++row)
                runs += goes(row) && (row == 0 || !goes(row - 1));
            EXPECT_EQ(removals.count(), gathered ? 1 : runs);
            QStringList selectedAfter;
            for (const QModelIndex& row : view.selectedRows())
                selectedAfter << named(row);
            QStringList kept, went;
            for (const QString& row : selectedBefore)
                (goneFamilies.contains(familyOf(row)) ? went : kept) << row;
            EXPECT_EQ(strings(selectedAfter), strings(kept));
            EXPECT_EQ(deselected, std::size_t(went.size()));
            // Qt answers row by row as the runs say.
            for (int row = 0; row < model.rowCount(); ++row) {
                const QModelIndex family = model.index(row, 0);
                EXPECT_EQ(view.selectionModel()->isRowSelected(row, {}), kept.contains(named(family)))
                    << named(family).toStdString();
                for (int face = 0; face < model.rowCount(family); ++face)
                    EXPECT_EQ(view.selectionModel()->isRowSelected(face, family),
                              kept.contains(named(model.index(face, 0, family))))
                        << named(model.index(face, 0, family)).toStdString();
                EXPECT_TRUE(view.isExpanded(family)) << named(family).toStdString();
            }
            outcomes[gathered] = strings(selectedAfter);
        }
        EXPECT_EQ(outcomes[true], outcomes[false]) << c.what;
    }
}

// Thousands of indexes held, as a selection of everything holds them, then
// all let go but a few, as one click does: the next change makes Qt's table
// of persistent indexes fit what it still holds, and the indexes still held
// name their fonts, by either way of taking rows away.
TEST(LiveListModel, AChangeAfterMostHeldIndexesWentMakesTheTableFitAndHeldRowsKeepTheirFonts)
{
    for (const bool gathered : {false, true}) {
        SCOPED_TRACE(gathered ? "gathered" : "run by run");
        Store store;
        store.db->write([&] {
            for (int n = 8; n < 2000; ++n)
                store.add();
        });
        auto results = FontRepo(store.db).results(std::nullopt, {{"name", true}});
        FlatFonts model(results);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        std::size_t deliveries = 0;
        results->observe([&](const CollectionChange& change) {
            ++deliveries;
            model.applyChanges(change);
        });
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > 0; }));
        ASSERT_EQ(model.rowCount(), 2000);
        model.setGathersRemovals([gathered] { return gathered; });

        std::vector<std::pair<QPersistentModelIndex, QString>> held;
        {
            std::vector<QPersistentModelIndex> all;
            for (int row = 0; row < model.rowCount(); ++row)
                for (int column = 0; column < model.columnCount(); ++column)
                    all.emplace_back(model.index(row, column));
            for (int row = 0; row < model.rowCount(); row += 97)
                held.emplace_back(model.index(row, row % 2), model.index(row, 0).data().toString());
        }
        const auto emptied = glyphora::testing::persistentIndexTable(model);
        ASSERT_EQ(emptied.size, qsizetype(held.size()));
        ASSERT_GT(emptied.capacity, 4 * emptied.size + 64) << "the fixture leaves the table mostly empty";

        // Rows go from two places, and one of them is held.
        std::unordered_set<std::string> gone;
        for (const int row : {3, 4, 5, 97, 1500})
            gone.insert(model.index(row, 0).data().toString().section('|', 0, 0).toStdString());
        const auto before = deliveries;
        store.db->write([&] {
            for (const ManagedFont& font : store.db->objects<ManagedFont>())
                if (gone.contains(font.id))
                    store.db->remove<ManagedFont>(font.key);
        });
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return deliveries > before; }));

        ASSERT_EQ(modelRows(model), model.storeRows());
        const auto fit = glyphora::testing::persistentIndexTable(model);
        EXPECT_LE(fit.capacity, 4 * fit.size + 64) << fit.size << " held";
        for (const auto& [index, shown] : held) {
            const std::string id = shown.section('|', 0, 0).toStdString();
            if (gone.contains(id)) {
                EXPECT_FALSE(index.isValid()) << id;
                continue;
            }
            ASSERT_TRUE(index.isValid()) << id;
            EXPECT_EQ(model.index(index.row(), 0).data().toString(), shown) << id;
        }
        // The table that fits still finds and lets go of indexes.
        const QPersistentModelIndex again(model.index(10, 1));
        EXPECT_EQ(glyphora::testing::persistentIndexTable(model).size, fit.size + 1);
        EXPECT_EQ(QModelIndex(again), model.index(10, 1));
    }
}
