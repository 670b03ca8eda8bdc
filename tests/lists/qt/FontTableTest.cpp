// The font table over a real library of fixture fonts: family header rows
// with their faces, a renamed face repainting only its own row, a removed
// face leaving its family row in place, families that go together leaving
// the others open and selected, the click on an open family taking
// its faces with it, the context menu and activation badge acting on the
// row's fonts, and the list overview's preview above the table.

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/TemporaryLibrary.h"

#include "library/GroupingContainer.h"
#include "library/OutlineRepo.h"
#include "preview/qt/PreviewImageSource.h"
#include "preview/qt/PreviewCell.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedTag.h"
#include "ui/frames/qt/FloatScroller.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/Theme.h"
#include "lists/qt/FontTableCellDelegate.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "window/qt/OverviewTableView.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace glyphora;
using namespace std::chrono_literals;

namespace {

// Three faces of one family, a face of another, a collection of two.
const std::vector<std::string> tableFixtureFonts{"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-LightItalic.ttf",
                                                 "GlyphoraTestFacts-Condensed.ttf", "GlyphoraTestCFF-Regular.otf",
                                                 "GlyphoraTest.ttc"};

struct TableFixture {
    glyphora::testing::TemporaryLibrary library{tableFixtureFonts};
    std::shared_ptr<Database> database = library.storage()->store()->db();
    std::shared_ptr<GroupingContainer> container;
    Notifier::SubscriptionPtr subscription;
    std::vector<CollectionChange> changes;
    std::unique_ptr<FontTableModel> model;
    std::unique_ptr<FontTableOutlineDelegate> delegate;
    std::unique_ptr<QAbstractItemModelTester> tester;
    QWidget window;
    // How often the container was asked for one font's tag.
    std::shared_ptr<int> tagAsks = std::make_shared<int>(0);

    TableFixture()
    {
        auto results = FontRepo(database).results(std::nullopt, {{"id", true}});
        container = std::make_shared<GroupingContainer>(
            std::vector<Tag>{}, Ordering{}, nullptr,
            GroupingContainer::primaryFontRule(Ordering::Subordering::appearance, Ordering::Key::name),
            [asks = tagAsks](const ManagedFont&, const Tag&) {
                ++*asks;
                return false;
            },
            results);
        subscription = container->notifier()->subscribe([this](const CollectionChange& change) {
            changes.push_back(change);
            if (model)
                model->applyChanges(change);
        });
        GroupingContainer::observe(container);
        glyphora::testing::waitUntil([this] { return !changes.empty(); });

        auto repo = std::make_shared<OutlineRepo>(container, database);
        model = std::make_unique<FontTableModel>(repo, database);
        delegate = std::make_unique<FontTableOutlineDelegate>(*model);
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->reload();
        OutlineView* view = delegate->outlineView();
        view->setParent(&window);
        window.resize(900, 420);
        view->setGeometry(window.rect());
        window.show();
    }
    ~TableFixture() { subscription.reset(); }

    int familyRow(const std::string& groupID) const { return model->groupIndex(groupID).row(); }
    QModelIndex header(int row) const { return model->index(row, 0); }
    // The group with the most faces.
    QModelIndex largestFamily() const
    {
        QModelIndex largest;
        for (int row = 0; row < model->rowCount(); ++row)
            if (!largest.isValid() || model->rowCount(header(row)) > model->rowCount(largest))
                largest = header(row);
        return largest;
    }
    ManagedFont storedFont(const QModelIndex& row) const { return model->fonts(row).front(); }
    // Lets the store's delivery reach the table.
    void settle(std::size_t changesBefore)
    {
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return changes.size() > changesBefore; }));
        glyphora::testing::waitUntil([] { return false; }, 100ms);
    }
};

} // namespace

TEST(FontTable, FamiliesAreHeaderRowsOverTheirFacesAndCellsShowTheStoredValues)
{
    TableFixture f;
    const QModelIndex family = f.largestFamily();
    ASSERT_TRUE(family.isValid());
    EXPECT_TRUE(family.data(FontTableModel::groupRole).toBool());
    EXPECT_EQ(f.model->rowCount(family), 3);
    EXPECT_TRUE(f.delegate->outlineView()->isExpanded(family));
    EXPECT_TRUE(f.delegate->outlineView()->isFirstColumnSpanned(family.row(), {}));
    // The Facts faces, the collection's two faces of one family, the CFF face.
    ASSERT_EQ(f.model->rowCount(), 3);
    int faces = 0;
    for (int row = 0; row < 3; ++row)
        faces += f.model->rowCount(f.header(row));
    EXPECT_EQ(faces, 6);

    // Columns: the disclosure column, then the kinds by their raw values.
    const int nameColumn = f.model->column(FontTableColumn::name);
    ASSERT_GT(nameColumn, 0);
    EXPECT_EQ(f.model->headerData(nameColumn, Qt::Horizontal, OutlineView::columnIdentifierRole).toString(),
              QStringLiteral("name"));
    EXPECT_EQ(f.model->headerData(0, Qt::Horizontal, OutlineView::columnIdentifierRole).toString(), QString());

    const QModelIndex face = f.model->index(0, nameColumn, family);
    const ManagedFont stored = f.storedFont(face);
    EXPECT_EQ(face.data().toString().toStdString(), stored.localizedDisplayName.value_or(stored.displayName));
    EXPECT_EQ(face.data(FontTableModel::fontIDRole).toString().toStdString(), stored.id);
    const int psColumn = f.model->column(FontTableColumn::postScriptName);
    if (psColumn > 0) {
        EXPECT_EQ(f.model->index(0, psColumn, family).data().toString().toStdString(), stored.name);
    }
    EXPECT_EQ(f.model->fontIndex(stored.id).siblingAtColumn(nameColumn), face);

    glyphora::testing::saveShot(f.window, QStringLiteral("font-table-families"));
}

// The Path column shows each file's whole path as the path formatter writes
// it, its folders and file name joined by " › ": a loose file and each face
// of a collection file alike.

// The view marks the family rows as spanning at each layout of its rows: they
// span the columns through every way it lays them out again, as drawn (wider
// than the first column), and the faces never do.
TEST(FontTable, FamilyRowsSpanTheColumnsThroughEveryLayoutAndFacesNever)
{
    TableFixture f;
    OutlineView& view = *f.delegate->outlineView();
    const QModelIndex family = f.largestFamily();
    ASSERT_TRUE(family.isValid());
    const auto spansAsDrawn = [&]() -> ::testing::AssertionResult {
        if (f.model->rowCount() == 0)
            return ::testing::AssertionFailure() << "no rows";
        for (int row = 0; row < f.model->rowCount(); ++row) {
            const QModelIndex header = f.header(row);
            if (!view.isFirstColumnSpanned(row, {}) || view.visualRect(header).width() <= view.columnWidth(0))
                return ::testing::AssertionFailure() << "family row " << row << " spans no column";
            for (int face = 0; face < f.model->rowCount(header); ++face)
                if (view.isFirstColumnSpanned(face, header) ||
                    view.visualRect(f.model->index(face, 0, header)).width() > view.columnWidth(0))
                    return ::testing::AssertionFailure() << "face " << face << " of row " << row << " spans";
        }
        return ::testing::AssertionSuccess();
    };
    struct Step {
        const char* name;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"laid out", [] {}},
        {"its family collapsed and expanded", [&] {
             view.collapse(family);
             view.expand(family);
         }},
        {"every family collapsed and expanded", [&] {
             view.collapseAll();
             view.expandAll();
         }},
        {"a column hidden and shown", [&] {
             view.hideColumn(2);
             view.showColumn(2);
         }},
        {"the rows read again", [&] { f.model->reload(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.run();
        QCoreApplication::processEvents();
        EXPECT_TRUE(spansAsDrawn());
        EXPECT_TRUE(view.isExpanded(f.largestFamily()));
    }
}
TEST(FontTable, ThePathColumnShowsTheFilesFormattedPath)
{
    TableFixture f;
    std::vector<FontTableColumn> columns = f.model->columns();
    if (std::find(columns.begin(), columns.end(), FontTableColumn::path) == columns.end())
        columns.push_back(FontTableColumn::path);
    f.model->setColumns(columns);
    const int pathColumn = f.model->column(FontTableColumn::path);
    ASSERT_GT(pathColumn, 0);
    auto expected = [](const std::string& path) {
        QStringList parts = QString::fromStdString(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return parts.join(QStringLiteral(" \u203A "));
    };
    int collectionFaces = 0;
    for (int row = 0; row < f.model->rowCount(); ++row) {
        const QModelIndex family = f.header(row);
        for (int face = 0; face < f.model->rowCount(family); ++face) {
            const QModelIndex cell = f.model->index(face, pathColumn, family);
            const ManagedFont stored = f.storedFont(cell);
            const auto file = stored.fileURL(*f.database);
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->string());
            EXPECT_EQ(cell.data().toString(), expected(file->string()));
            EXPECT_TRUE(cell.data().toString().endsWith(QString::fromStdString(file->filename().string())));
            collectionFaces += file->extension() == ".ttc";
        }
    }
    EXPECT_EQ(collectionFaces, 2);
}

TEST(FontTable, RenamingOneStoredFaceRepaintsOnlyItsRow)
{
    TableFixture f;
    const QModelIndex family = f.largestFamily();
    const QModelIndex second = f.model->index(1, 0, family);
    ManagedFont renamed = f.storedFont(second);

    QSignalSpy changed(f.model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(f.model.get(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(f.model.get(), &QAbstractItemModel::rowsRemoved);
    const auto before = f.changes.size();
    renamed.displayName = "Renamed Face";
    renamed.localizedDisplayName.reset();
    f.database->write([&] { f.database->update(renamed); });
    f.settle(before);

    ASSERT_EQ(changed.count(), 1);
    const QModelIndex topLeft = changed.front().at(0).value<QModelIndex>();
    const QModelIndex bottomRight = changed.front().at(1).value<QModelIndex>();
    EXPECT_EQ(topLeft, f.model->fontIndex(renamed.id));
    EXPECT_EQ(bottomRight.row(), topLeft.row());
    EXPECT_EQ(bottomRight.column(), f.model->columnCount() - 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    const int nameColumn = f.model->column(FontTableColumn::name);
    EXPECT_EQ(f.model->fontIndex(renamed.id).siblingAtColumn(nameColumn).data().toString(),
              QStringLiteral("Renamed Face"));
}

TEST(FontTable, RemovingAFaceTakesOnlyItsRowsAwayWithoutAReset)
{
    TableFixture f;
    const QModelIndex family = f.largestFamily();
    const std::string familyID = family.data(Qt::DisplayRole).toString().toStdString();
    const int familyCount = f.model->rowCount();
    const ManagedFont gone = f.storedFont(f.model->index(0, 0, family));

    QSignalSpy reset(f.model.get(), &QAbstractItemModel::modelReset);
    const auto before = f.changes.size();
    f.database->write([&] { f.database->remove<ManagedFont>(gone.key); });
    f.settle(before);

    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(f.model->rowCount(), familyCount);
    const QModelIndex after = f.largestFamily();
    EXPECT_EQ(f.model->rowCount(after), 2);
    EXPECT_FALSE(f.model->fontIndex(gone.id).isValid());
    EXPECT_TRUE(f.delegate->outlineView()->isExpanded(after));
}

// Families that go from several places in one write go as one removal: the
// view keeps the others open (and the one the user closed closed), with the
// rows selected in them, and drops what it held of the families that went
// (their selection and the current face).
TEST(FontTable, FamiliesThatGoTogetherLeaveTheOthersOpenAndSelected)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the family that stays closed" : "every family open");
        TableFixture f;
        OutlineView* view = f.delegate->outlineView();
        ASSERT_GE(f.model->rowCount(), 3);
        struct Family {
            QPersistentModelIndex header;
            QString name;
            int faces;
        };
        std::vector<Family> families;
        for (int row = 0; row < f.model->rowCount(); ++row)
            families.push_back({f.header(row), f.header(row).data().toString(), f.model->rowCount(f.header(row))});
        for (const Family& family : families)
            ASSERT_TRUE(view->isExpanded(family.header)) << family.name.toStdString();
        // The family that stays moves up to the first row: closed by the
        // user, it stays closed there.
        if (closed)
            view->collapse(families[1].header);
        // The first and third families go, one apart; a face of the second stays
        // selected, and a face of the third is selected and current.
        const QModelIndex keptFace = f.model->index(0, 0, families[1].header);
        const QModelIndex goneFace = f.model->index(0, 0, families[2].header);
        view->selectionModel()->select(keptFace, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->select(goneFace, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(goneFace, QItemSelectionModel::NoUpdate);
        const QString keptFaceName = keptFace.data().toString();
        const QPersistentModelIndex heldGoneFace(goneFace);

        QSignalSpy layouts(f.model.get(), &QAbstractItemModel::layoutChanged);
        QSignalSpy removals(f.model.get(), &QAbstractItemModel::rowsRemoved);
        std::vector<ManagedFont> gone = f.model->fonts(families[0].header);
        for (const ManagedFont& font : f.model->fonts(families[2].header))
            gone.push_back(font);
        const auto before = f.changes.size();
        f.database->write([&] {
            for (const ManagedFont& font : gone)
                f.database->remove<ManagedFont>(font.key);
        });
        f.settle(before);
        QApplication::processEvents();

        // One layout change and one removal: the families went together.
        EXPECT_EQ(layouts.count(), 1);
        EXPECT_EQ(removals.count(), 1);
        ASSERT_EQ(f.model->rowCount(), int(families.size()) - 2);
        EXPECT_FALSE(families[0].header.isValid());
        EXPECT_FALSE(families[2].header.isValid());
        for (std::size_t at = 1; at < families.size(); at += at == 1 ? 2 : 1) {
            const Family& family = families[at];
            SCOPED_TRACE(family.name.toStdString());
            ASSERT_TRUE(family.header.isValid());
            EXPECT_EQ(family.header.data().toString(), family.name);
            EXPECT_EQ(f.model->rowCount(family.header), family.faces);
            if (closed && at == 1) {
                EXPECT_FALSE(view->isExpanded(family.header));
                EXPECT_NE(view->indexBelow(family.header).parent(), QModelIndex(family.header));
                continue;
            }
            EXPECT_TRUE(view->isExpanded(family.header));
            // Laid out open: the row below the family is its first face.
            EXPECT_EQ(view->indexBelow(family.header), f.model->index(0, 0, family.header));
        }
        const std::vector<QModelIndex> selected = view->selectedRows();
        ASSERT_EQ(selected.size(), 1u);
        EXPECT_EQ(selected.front().data().toString(), keptFaceName);
        EXPECT_EQ(selected.front().parent(), QModelIndex(families[1].header));
        // The current face went with its family. (The window may take the focus
        // meanwhile, and the view then makes its first row current.)
        EXPECT_FALSE(heldGoneFace.isValid());
        if (view->currentIndex().isValid())
            for (const ManagedFont& font : f.model->fonts(view->currentIndex()))
                EXPECT_TRUE(std::none_of(gone.begin(), gone.end(), [&](const ManagedFont& g) { return g.id == font.id; }))
                    << font.id;
    }
}

TEST(FontTable, AClickOnAnOpenFamilySelectsItsFacesAndTheMenuActsOnThem)
{
    TableFixture f;
    OutlineView* view = f.delegate->outlineView();
    const QModelIndex family = f.largestFamily();
    const QPoint onFamily(300, view->visualRect(family).center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, onFamily);
    EXPECT_EQ(view->selectedRows().size(), 4u);

    std::vector<std::string> menuFonts;
    FontMenuClick menuClick;
    f.delegate->setMenuProvider([&](const MenuFonts& fonts, const FontMenuClick& click) {
        for (const auto& id : fonts.ids())
            menuFonts.push_back(id);
        menuClick = click;
        return static_cast<QMenu*>(nullptr);
    });
    // On an unselected face: that face alone, named, so the menu takes its one-font form.
    const QModelIndex loneFace = f.model->index(0, 0, f.header(family.row() == 0 ? 1 : 0));
    EXPECT_EQ(view->proposedSelection(loneFace).size(), 1u);
    f.delegate->menuForRow(loneFace);
    ASSERT_EQ(menuFonts.size(), 1u);
    EXPECT_EQ(menuClick.fontCount, 1u);
    EXPECT_EQ(menuClick.clickedFontID, menuFonts.front());
    EXPECT_FALSE(menuClick.familyRowAlone);
    // On a face of the selected family: its three faces, once each, with the
    // face under the pointer named (the menu's info is about that face).
    menuFonts.clear();
    const QModelIndex secondFace = f.model->index(1, 0, family);
    f.delegate->menuForRow(secondFace);
    EXPECT_EQ(menuFonts.size(), 3u);
    EXPECT_EQ(menuClick.fontCount, 3u);
    ASSERT_TRUE(menuClick.clickedFontID);
    EXPECT_EQ(f.model->fontIndex(*menuClick.clickedFontID), secondFace);
    EXPECT_FALSE(menuClick.familyRowAlone);
    // On the selected family's own row: the family, no face named.
    menuFonts.clear();
    f.delegate->menuForRow(family);
    EXPECT_EQ(menuFonts.size(), 3u);
    EXPECT_TRUE(menuClick.familyRowAlone);
    EXPECT_EQ(menuClick.clickedFontID, std::nullopt);
    // The family row within a wider selection stands for the selection.
    view->selectRows({family, loneFace}, true);
    menuFonts.clear();
    f.delegate->menuForRow(family);
    EXPECT_EQ(menuFonts.size(), 4u);
    EXPECT_FALSE(menuClick.familyRowAlone);
}

TEST(FontTable, TheFamilyBadgeAsksToActivateTheFamily)
{
    TableFixture f;
    std::vector<std::size_t> asked;
    bool activate = false;
    f.delegate->setActivationHandler([&](const std::vector<ManagedFont>& fonts, bool on) {
        asked.push_back(fonts.size());
        activate = on;
    });
    OutlineView* view = f.delegate->outlineView();
    const QModelIndex family = f.largestFamily();
    auto* delegate = static_cast<FontTableCellDelegate*>(view->itemDelegate());
    const QRect badge = delegate->badgeRect(view->visualRect(family), family);
    // A press on an unselected family selects it; the release on the badge toggles.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, badge.center());
    EXPECT_EQ(asked, (std::vector<std::size_t>{3}));
    EXPECT_TRUE(activate);
    // A click beside the badge toggles nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, badge.center() + QPoint(200, 0));
    EXPECT_EQ(asked.size(), 1u);
}

// Painting the table reads the activation and Quick Collection states of the
// shown fonts together, not font by font through the container; a change of
// a font's tags shows after the next paint.
TEST(FontTable, TagStatesOfTheShownRowsAreReadTogether)
{
    TableFixture f;
    ASSERT_GT(f.model->column(FontTableColumn::activation), 0);
    ASSERT_GT(f.model->column(FontTableColumn::quickCollection), 0);
    const QModelIndex family = f.largestFamily();
    const ManagedFont first = f.storedFont(f.model->index(0, 0, family));
    ManagedTag active(Tag::active().id(), false, std::nullopt);
    ManagedTag collected(Tag::quickCollection().id(), false, std::nullopt);
    auto before = f.changes.size();
    f.database->write([&] {
        f.database->add(active);
        f.database->add(collected);
        f.database->appendToList(ManagedFont::tags, first.key, active.key);
        f.database->appendToList(ManagedFont::tags, first.key, collected.key);
    });
    f.settle(before);

    *f.tagAsks = 0;
    f.window.grab();
    EXPECT_EQ(*f.tagAsks, 0);
    auto activationOf = [&](const QModelIndex& row) {
        const QModelIndex cell = row.siblingAtColumn(f.model->column(FontTableColumn::activation));
        return cell.data(FontTableModel::activationRole).value<CellConfig::Activation>().kind;
    };
    auto collectedOf = [&](const QModelIndex& row) {
        return row.siblingAtColumn(f.model->column(FontTableColumn::quickCollection))
            .data(FontTableModel::collectedRole)
            .toBool();
    };
    using Kind = CellConfig::Activation::Kind;
    const QModelIndex firstRow = f.model->fontIndex(first.id);
    EXPECT_EQ(activationOf(firstRow), Kind::full);
    EXPECT_TRUE(collectedOf(firstRow));
    EXPECT_EQ(activationOf(f.model->index(1, 0, family)), Kind::none);
    EXPECT_FALSE(collectedOf(f.model->index(1, 0, family)));
    EXPECT_EQ(family.siblingAtColumn(0).data(FontTableModel::activationRole).value<CellConfig::Activation>().kind,
              Kind::half);
    EXPECT_EQ(*f.tagAsks, 0);

    // The font leaves the Quick Collection: the row shows it once repainted.
    before = f.changes.size();
    f.database->write([&] { f.database->removeAllFromList(ManagedFont::tags, first.key, collected.key); });
    f.settle(before);
    f.window.grab();
    EXPECT_FALSE(collectedOf(f.model->fontIndex(first.id)));
    EXPECT_EQ(activationOf(f.model->fontIndex(first.id)), Kind::full);
    EXPECT_EQ(*f.tagAsks, 0);
}

// Tags the font in the store and waits until the table has the change.
static void tagTableFont(TableFixture& f, const ManagedFont& font, const Tag& tag)
{
    ManagedTag stored(tag.id(), false, std::nullopt);
    const auto before = f.changes.size();
    f.database->write([&] {
        f.database->add(stored);
        f.database->appendToList(ManagedFont::tags, font.key, stored.key);
    });
    f.settle(before);
}

// The Quick Collection cell of a font row is the row's collect button: the
// collection mark, on the theme's dim primary fill while the font is
// collected; a click on it collects the font or lets it go.
TEST(FontTable, TheQuickCollectionButtonOfARowCollectsOrReleasesItsFont)
{
    TableFixture f;
    std::vector<std::pair<std::vector<std::string>, bool>> asked;
    f.delegate->setCollectHandler([&](const std::vector<ManagedFont>& fonts, bool collect) {
        std::vector<std::string> ids;
        for (const ManagedFont& font : fonts)
            ids.push_back(font.id);
        asked.emplace_back(ids, collect);
    });
    OutlineView* view = f.delegate->outlineView();
    auto* delegate = static_cast<FontTableCellDelegate*>(view->itemDelegate());
    const QModelIndex family = f.largestFamily();
    const ManagedFont first = f.storedFont(f.model->index(0, 0, family));
    const int column = f.model->column(FontTableColumn::quickCollection);
    ASSERT_GT(column, 0);
    auto cellOf = [&] { return f.model->fontIndex(first.id).siblingAtColumn(column); };
    auto fillAt = [&](const QModelIndex& cell) {
        const QRect badge = delegate->badgeRect(view->visualRect(cell), cell);
        // Inside the button's fill, outside its mark, on a row not drawn as selected.
        view->selectionModel()->clearSelection();
        return view->viewport()->grab().toImage().pixelColor(QPoint(badge.left() - 1, badge.center().y()));
    };
    // The theme's dim primary is a pale blue: its blue stands well above its red.
    const QColor dim = toQColor(Theme::current().PrimaryDim);
    ASSERT_GT(dim.blue() - dim.red(), 20);
    const auto tinted = [](const QColor& colour) { return colour.blue() - colour.red() > 20; };
    // The last column: scrolled into sight.
    view->scrollTo(cellOf());
    QApplication::processEvents();
    ASSERT_TRUE(view->viewport()->rect().contains(delegate->badgeRect(view->visualRect(cellOf()), cellOf())));

    EXPECT_FALSE(tinted(fillAt(cellOf()))) << fillAt(cellOf()).name().toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->badgeRect(view->visualRect(cellOf()), cellOf()).center());
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::pair(std::vector<std::string>{first.id}, true)));

    tagTableFont(f, first, Tag::quickCollection());
    EXPECT_TRUE(tinted(fillAt(cellOf()))) << fillAt(cellOf()).name().toStdString();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->badgeRect(view->visualRect(cellOf()), cellOf()).center());
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1], (std::pair(std::vector<std::string>{first.id}, false)));

    // Beside the button, and on the activation column's cell, nothing is collected.
    const QRect cellRect = view->visualRect(cellOf());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cellRect.left() + 1, cellRect.top() + 1));
    const QModelIndex activationCell = cellOf().siblingAtColumn(f.model->column(FontTableColumn::activation));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->badgeRect(view->visualRect(activationCell), activationCell).center());
    EXPECT_EQ(asked.size(), 2u);
}

// An active font whose file is a protected system font shows the locked
// badge, on its row and on its family's; a click on it still asks to
// deactivate (the registrar refuses and says why). Without a protected test,
// or while the font is inactive, the badge is the plain one.
TEST(FontTable, AnActiveProtectedFontShowsTheLockedBadge)
{
    TableFixture f;
    const QModelIndex family = f.largestFamily();
    const ManagedFont first = f.storedFont(f.model->index(0, 0, family));
    const auto firstFile = first.fileURL(*f.database);
    ASSERT_TRUE(firstFile);
    std::vector<std::filesystem::path> asked;
    f.model->setProtectedTest([&](const std::filesystem::path& file) {
        asked.push_back(file);
        return file == *firstFile;
    });
    using Kind = CellConfig::Activation::Kind;
    const int activationColumn = f.model->column(FontTableColumn::activation);
    auto kindOf = [&](const QModelIndex& row) {
        return row.siblingAtColumn(row.parent().isValid() ? activationColumn : 0)
            .data(FontTableModel::activationRole)
            .value<CellConfig::Activation>()
            .kind;
    };
    f.window.grab();
    EXPECT_EQ(kindOf(f.model->fontIndex(first.id)), Kind::none);
    EXPECT_TRUE(asked.empty()) << "files are asked of active fonts only";

    tagTableFont(f, first, Tag::active());
    f.window.grab();
    EXPECT_EQ(kindOf(f.model->fontIndex(first.id)), Kind::isProtected);
    EXPECT_EQ(kindOf(f.largestFamily()), Kind::isProtected);

    bool activate = true;
    f.delegate->setActivationHandler([&](const std::vector<ManagedFont>&, bool on) { activate = on; });
    OutlineView* view = f.delegate->outlineView();
    auto* delegate = static_cast<FontTableCellDelegate*>(view->itemDelegate());
    const QModelIndex cell = f.model->fontIndex(first.id).siblingAtColumn(activationColumn);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      delegate->badgeRect(view->visualRect(cell), cell).center());
    EXPECT_FALSE(activate);

    f.model->setProtectedTest(nullptr);
    EXPECT_EQ(kindOf(f.model->fontIndex(first.id)), Kind::full);
}

TEST(FontTable, ACtrlDragStartsOnTheDrawnTextOfACellOnly)
{
    TableFixture f;
    OutlineView* view = f.delegate->outlineView();
    const int styleColumn = f.model->column(FontTableColumn::fontVariant);
    ASSERT_GT(styleColumn, 0);
    const QModelIndex family = f.largestFamily();
    const QModelIndex cell = f.model->index(0, styleColumn, family);
    const QRect rect = view->visualRect(cell);
    const std::vector<QModelIndex> none;
    // Ctrl held and nothing selected: only the drawn content counts.
    EXPECT_TRUE(view->canDragRows(none, QPoint(rect.left() + 6, rect.center().y()), Qt::ControlModifier));
    EXPECT_FALSE(view->canDragRows(none, QPoint(rect.right() - 2, rect.center().y()), Qt::ControlModifier));
    // A family row is always a drag.
    EXPECT_TRUE(view->canDragRows(none, QPoint(300, view->visualRect(family).center().y()), Qt::ControlModifier));
}

namespace {

class TableSilentImageSource : public PreviewImageSource {
public:
    void request(const Request&, std::function<void(PreviewImage)>) override {}
    void cancel() override {}
};

} // namespace

TEST(OverviewTableView, ThePreviewRowIsAsTallAsTheSampleNeeds)
{
    QWidget window;
    auto* overview = new OverviewTableView(std::make_unique<TableSilentImageSource>(), &window);
    auto* table = new QTreeView;
    overview->setTable(table);
    window.resize(600, 500);
    overview->setGeometry(window.rect());
    window.show();
    struct Case {
        double pointSize;
        int height;
    };
    for (const Case& c : {Case{12, 84}, Case{48, 130}, Case{100, 203}}) {
        DisplayConfig config;
        config.pointSize = c.pointSize;
        overview->updatePreview(config);
        EXPECT_EQ(overview->previewHeight(), c.height) << c.pointSize;
        EXPECT_EQ(overview->preview().geometry(), QRect(7, 7, 600 - 14, c.height)) << c.pointSize;
        EXPECT_EQ(table->geometry(), QRect(0, c.height + 14, 600, 500 - c.height - 14)) << c.pointSize;
    }
    auto* scroller = qobject_cast<FloatScroller*>(table->verticalScrollBar());
    ASSERT_NE(scroller, nullptr);
    EXPECT_EQ(scroller->preferenceKey(), std::optional<std::string>("overview"));
    overview->reset(std::string("No Main Font"));
    glyphora::testing::saveShot(window, QStringLiteral("overview-table-preview"));
}

// A selected row lies on the theme's selection colour, which stands out from
// the list, and its text is written in the selection label colour so that
// it reads on it; the rows around it stay as they were.
TEST(FontTable, ASelectedRowStandsOutAndItsTextReadsOnIt)
{
    TableFixture f;
    OutlineView* view = f.delegate->outlineView();
    const QModelIndex family = f.largestFamily();
    const QModelIndex selected = f.model->index(0, 0, family);
    const QModelIndex other = f.model->index(1, 0, family);
    ASSERT_TRUE(selected.isValid() && other.isValid());
    view->selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    const Theme& theme = Theme::current();
    auto pixelsNear = [&](const QModelIndex& row, const SRGBColor& colour) {
        const QColor wanted = toQColor(colour);
        const QRect rect = view->visualRect(row);
        int found = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor pixel = shot.pixelColor(x, y);
                if (std::abs(pixel.red() - wanted.red()) <= 3 && std::abs(pixel.green() - wanted.green()) <= 3 &&
                    std::abs(pixel.blue() - wanted.blue()) <= 3)
                    ++found;
            }
        return found;
    };
    const QRect rect = view->visualRect(selected);
    EXPECT_GT(pixelsNear(selected, theme.Selection), rect.height() * shot.width() / 2);
    EXPECT_GT(pixelsNear(selected, theme.SelectionLabel), 10) << "the row's text in the selection label colour";
    EXPECT_EQ(pixelsNear(other, theme.Selection), 0);
    glyphora::testing::saveShot(*view, "table-selected-row");
}
