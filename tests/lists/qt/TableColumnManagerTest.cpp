#include "lists/qt/TableColumnManager.h"

#include "LogFileCapture.h"
#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"
#include "qt/SaveShot.h"
#include "ui/tables/qt/TableHeaderView.h"
#include "lists/TableColumnStorage.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

using Kind = FontTableColumn;

const std::set<Kind> overviewHiddenKinds{Kind::postScriptName, Kind::designer,      Kind::family,
                                         Kind::path,           Kind::lastActivated, Kind::notes};

// A model whose first column is the outline's (no kind) and whose others are
// the given kinds, with a few rows of text.
std::unique_ptr<QStandardItemModel> columnModel(const std::vector<Kind>& kinds,
                                                const std::vector<QString>& rowTexts = {})
{
    auto model = std::make_unique<QStandardItemModel>(0, static_cast<int>(kinds.size()) + 1);
    model->setHeaderData(0, Qt::Horizontal, QString());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const int column = static_cast<int>(i) + 1;
        model->setHeaderData(column, Qt::Horizontal, QString::fromStdString(columnTitle(kinds[i])));
        model->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(rawValue(kinds[i]).data()), fontTableColumnRole);
    }
    for (const QString& text : rowTexts) {
        QList<QStandardItem*> row{new QStandardItem()};
        for (std::size_t i = 0; i < kinds.size(); ++i)
            row.append(new QStandardItem(text));
        model->appendRow(row);
    }
    return model;
}

std::vector<Kind> allKinds()
{
    auto kinds = allFontTableColumns();
    return std::vector<Kind>(kinds.begin(), kinds.end());
}

class TableColumnManagerTest : public ::testing::Test {
protected:
    TableColumnManagerTest()
        : prefs(glyphora::testing::scratchDefaults("columnmanager"))
    {
    }

    // The manager the overview's list uses (header shown, fit configurable by
    // overviewTableFit), with the fit switched as told.
    std::unique_ptr<TableColumnManager> overviewManager(bool fit = true)
    {
        prefs.set(fit, Preferences::overviewTableFit());
        return TableColumnManager::forList(FontTableList::overview, prefs);
    }

    void show(std::unique_ptr<QStandardItemModel> newModel, int width = 900)
    {
        model = std::move(newModel);
        table.setModel(model.get());
        table.resize(width, 300);
        table.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    }

    int width(TableColumnManager& manager, Kind kind) { return table.header()->sectionSize(manager.sectionOf(kind)); }
    bool hidden(TableColumnManager& manager, Kind kind)
    {
        return table.header()->isSectionHidden(manager.sectionOf(kind));
    }
    std::string storedText() const
    {
        auto data = prefs.data(Preferences::overviewTableColumns());
        return std::string(data.begin(), data.end());
    }
    void storeLayout(const std::string& json)
    {
        prefs.set(Preferences::Data(json.begin(), json.end()), Preferences::overviewTableColumns());
    }

    Preferences prefs;
    std::unique_ptr<QStandardItemModel> model;
    QTreeView table;
};

} // namespace

TEST_F(TableColumnManagerTest, TheHeaderMenuListsEveryKindWithTheFitSwitchFirst)
{
    show(columnModel(allKinds(), {"Inter Regular", "Noto Sans Bold"}));
    auto manager = overviewManager();
    std::vector<QString> askedImages;
    manager->setHeaderImageProvider([&](const QString& name, const QColor&) {
        askedImages.push_back(name);
        QImage image(12, 12, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(255, 0, 0));
        return image;
    });
    manager->install(&table);
    manager->sizeToFit();
    // Hidden columns take no room.
    EXPECT_EQ(table.header()->length(), table.viewport()->width());

    std::unique_ptr<QMenu> menu(manager->makeMenu());
    EXPECT_EQ(menu->title(), "Columns");
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 19);
    EXPECT_EQ(actions[0]->text(), "Auto Size to Fit Window");
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isSeparator());
    for (std::size_t i = 0; i < 17; ++i) {
        const Kind kind = allFontTableColumns()[i];
        QAction* item = actions[static_cast<int>(i) + 2];
        SCOPED_TRACE(rawValue(kind));
        EXPECT_EQ(item->text().toStdString(), columnTitle(kind));
        EXPECT_EQ(item->isChecked(), !overviewHiddenKinds.contains(kind));
        EXPECT_EQ(item->data().toString().toStdString(), rawValue(kind));
    }

    // The header asks the manager for it on a right click anywhere.
    auto* header = qobject_cast<TableHeaderView*>(table.header());
    ASSERT_NE(header, nullptr);
    QMenu* headerMenu = header->menuAt(QPoint(40, 5));
    ASSERT_NE(headerMenu, nullptr);
    EXPECT_EQ(headerMenu->actions().size(), 19);
    headerMenu->popup(table.mapToGlobal(QPoint(40, 20)));
    QCoreApplication::processEvents();
    glyphora::testing::saveShot(table, "columns-table-header");
    glyphora::testing::saveShot(*headerMenu, "columns-header-menu");
    headerMenu->close();

    // The three icon columns show their images in place of their titles.
    EXPECT_EQ(askedImages, (std::vector<QString>{"bulletMiniOpenTemplate", "kindMixedTemplate", "collectionMiniTemplate"}));
    const int activation = manager->sectionOf(Kind::activation);
    EXPECT_FALSE(header->sectionImage(activation).isNull());
    EXPECT_TRUE(header->sectionImage(manager->sectionOf(Kind::name)).isNull());
    const QImage drawn = header->grab().toImage();
    const QPoint centre(header->sectionViewportPosition(activation) + header->sectionSize(activation) / 2,
                        header->height() / 2);
    EXPECT_EQ(drawn.pixelColor(centre * drawn.devicePixelRatio()), QColor(255, 0, 0));

    // Columns in canonical order after the outline column, hidden as the defaults say.
    QHeaderView* h = table.header();
    EXPECT_EQ(h->logicalIndex(0), 0);
    for (int visual = 1; visual <= 17; ++visual)
        EXPECT_EQ(manager->kindOfSection(h->logicalIndex(visual)), allFontTableColumns()[visual - 1]);
}

TEST_F(TableColumnManagerTest, TheStoredLayoutGivesOrderWidthsAndHiddenColumns)
{
    storeLayout(R"([["weight",90],["name",300,1],["notes",5],["bogus",1]])");
    show(columnModel({Kind::name, Kind::weight, Kind::notes}));
    auto manager = overviewManager(/*fit*/ false);
    manager->install(&table);
    QHeaderView* h = table.header();
    EXPECT_EQ(manager->kindOfSection(h->logicalIndex(1)), Kind::weight);
    EXPECT_EQ(manager->kindOfSection(h->logicalIndex(2)), Kind::name);
    EXPECT_EQ(manager->kindOfSection(h->logicalIndex(3)), Kind::notes);
    EXPECT_EQ(width(*manager, Kind::weight), 90);
    EXPECT_TRUE(hidden(*manager, Kind::name));
    EXPECT_EQ(width(*manager, Kind::notes), makeTableColumn(Kind::notes).minWidth) << "clamped to the minimum";

    // A drag below the minimum or above the maximum stays within the bounds.
    h->resizeSection(manager->sectionOf(Kind::weight), 10);
    EXPECT_EQ(width(*manager, Kind::weight), makeTableColumn(Kind::weight).minWidth);
    h->resizeSection(manager->sectionOf(Kind::weight), 5000);
    EXPECT_EQ(width(*manager, Kind::weight), makeTableColumn(Kind::weight).maxWidth);

    // Saving keeps the hidden column's width and the order as shown.
    manager->saveColumns();
    EXPECT_EQ(storedText(), R"([["weight",200],["name",300,1],["notes",60]])");
}

TEST_F(TableColumnManagerTest, AShownColumnTakesItsDefaultsShareOfTheVisibleWidth)
{
    // name 500 visible, fontVariant hidden at 100: 600 points over defaults of 300 (200 + 100).
    storeLayout(R"([["name",500],["fontVariant",100,1]])");
    show(columnModel({Kind::name, Kind::fontVariant}));
    auto manager = overviewManager(/*fit*/ false);
    std::vector<double> reported;
    manager->onMinSizeChanged = [&](double w) { reported.push_back(w); };
    manager->install(&table);
    ASSERT_TRUE(hidden(*manager, Kind::fontVariant));

    manager->toggle(Kind::fontVariant);
    EXPECT_FALSE(hidden(*manager, Kind::fontVariant));
    EXPECT_EQ(width(*manager, Kind::fontVariant), 200);
    EXPECT_EQ(width(*manager, Kind::name), 500) << "mode none leaves the others alone";
    EXPECT_EQ(storedText(), R"([["name",500],["fontVariant",200]])");
    // The content width: both at their minima (100 + 60) after the 14-point outline column... which is no kind
    // and counts with its width.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], makeTableColumn(Kind::name).minWidth + makeTableColumn(Kind::fontVariant).minWidth +
                               table.header()->sectionSize(0));

    // Hiding it again keeps its width in the layout.
    manager->onToggleColumn(QString("fontVariant"));
    EXPECT_TRUE(hidden(*manager, Kind::fontVariant));
    EXPECT_EQ(storedText(), R"([["name",500],["fontVariant",200,1]])");
    // A represented object that names no kind does nothing.
    manager->onToggleColumn(QString("colour"));
    manager->onToggleColumn(QVariant(3));
    EXPECT_EQ(storedText(), R"([["name",500],["fontVariant",200,1]])");
}

TEST_F(TableColumnManagerTest, TogglingAColumnTheTableLacksLogsAndSavesNothing)
{
    show(columnModel({Kind::name, Kind::weight}));
    auto manager = overviewManager();
    manager->install(&table);
    int saves = 0;
    auto subscription = prefs.notifier(Preferences::overviewTableColumns()).subscribe([&](const auto&) { ++saves; });
    glyphora::testing::LogCapture log;
    manager->toggle(Kind::notes);
    EXPECT_EQ(log.count("Could not find column"), 1u);
    EXPECT_EQ(log.count("notes"), 1u);
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(storedText(), "");

    std::unique_ptr<QMenu> menu(manager->makeMenu());
    EXPECT_FALSE(menu->actions()[2 + static_cast<int>(Kind::notes)]->isChecked());
}

TEST_F(TableColumnManagerTest, FittingFillsTheTableAndTheSwitchTurnsItOff)
{
    show(columnModel({Kind::activation, Kind::name, Kind::weight}), 600);
    auto manager = overviewManager();
    manager->install(&table);
    manager->sizeToFit();
    QHeaderView* h = table.header();
    const int viewport = table.viewport()->width();
    EXPECT_NEAR(h->length(), viewport, 2);
    EXPECT_EQ(width(*manager, Kind::activation), 30) << "a fixed column keeps its width";

    // Growing the table grows the columns while the fit is on.
    table.resize(900, 300);
    QCoreApplication::processEvents();
    EXPECT_NEAR(h->length(), table.viewport()->width(), 2);

    std::unique_ptr<QMenu> menu(manager->makeMenu());
    const int nameWidth = width(*manager, Kind::name);
    menu->actions()[0]->trigger();
    EXPECT_FALSE(prefs.boolValue(Preferences::overviewTableFit()));
    EXPECT_EQ(manager->effectiveAutoSize(), AutoSize::none);
    EXPECT_EQ(width(*manager, Kind::name), nameWidth) << "switching off leaves the widths";
    table.resize(1200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(width(*manager, Kind::name), nameWidth) << "and the table no longer resizes them";
    std::unique_ptr<QMenu> after(manager->makeMenu());
    EXPECT_FALSE(after->actions()[0]->isChecked());
}

TEST_F(TableColumnManagerTest, TheDetailListFitsColumnsToTheirContentWithoutAHeader)
{
    auto storage = std::make_shared<TableColumnStorage>(Preferences::detailListStyleColumns(), prefs,
                                                        std::set<Kind>{Kind::name});
    TableColumnManager manager(storage, false,
                               AutoSizeConfig::configurable(AutoSize::fitParentForced, AutoSize::fitContent,
                                                            Preferences::detailListStyleTableFit()),
                               prefs);
    show(columnModel({Kind::fontVariant, Kind::version, Kind::activation},
                     {"Short", "A considerably longer style name for this column"}),
         300);
    manager.install(&table);
    EXPECT_TRUE(table.header()->isHidden());
    EXPECT_FALSE(table.header()->sectionsMovable());
    EXPECT_EQ(table.header()->sectionResizeMode(manager.sectionOf(Kind::fontVariant)), QHeaderView::Fixed);
    ASSERT_EQ(manager.effectiveAutoSize(), AutoSize::fitContent);

    manager.autoSizeColumns();
    const QModelIndex longest = model->index(1, manager.sectionOf(Kind::fontVariant));
    const int content = table.sizeHintForIndex(longest).width() + 6;
    EXPECT_EQ(width(manager, Kind::fontVariant), std::min(content, 600));
    EXPECT_EQ(manager.minimumWidth(Kind::fontVariant), width(manager, Kind::fontVariant));
    EXPECT_EQ(width(manager, Kind::activation), 30) << "equal bounds: set without measuring";
    EXPECT_GE(manager.contentWidth(), width(manager, Kind::fontVariant) + 30);

    // The switch turns to fitParentForced and puts the minima back.
    manager.onToggleFit();
    EXPECT_TRUE(prefs.boolValue(Preferences::detailListStyleTableFit()));
    EXPECT_EQ(manager.minimumWidth(Kind::fontVariant), makeTableColumn(Kind::fontVariant).minWidth);
    glyphora::testing::saveShot(table, "columns-detail-list");
}

TEST_F(TableColumnManagerTest, AGoneTableMakesEveryOperationANoOp)
{
    auto manager = overviewManager();
    {
        QTreeView gone;
        auto goneModel = columnModel({Kind::name});
        gone.setModel(goneModel.get());
        manager->install(&gone);
    }
    manager->toggle(Kind::name);
    manager->autoSizeColumns();
    manager->sizeToFit();
    manager->updateHeader();
    EXPECT_EQ(manager->contentWidth(), 0);
    std::unique_ptr<QMenu> menu(manager->makeMenu());
    ASSERT_EQ(menu->actions().size(), 19);
    for (int i = 2; i < 19; ++i)
        EXPECT_FALSE(menu->actions()[i]->isChecked());
    EXPECT_EQ(storedText(), "");
}
