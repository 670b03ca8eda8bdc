// What the list paints again when a search typed into the toolbar's field
// gives it other rows: the rows that show otherwise, not the rows that stay,
// the header or a scroll bar whose range stayed; and what the screen shows
// afterwards is what the list draws.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "app/qt/SearchFieldWidth.h"
#include "app/qt/ToolbarSearch.h"
#include "lists/Overview.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "qt/SaveShot.h"
#include "search/qt/SearchController.h"
#include "sidebar/qt/SuggestionsWindowController.h"
#include "ui/base/qt/CastShadow.h"
#include "sidebar/qt/TokenSearchField.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/OverviewTableView.h"
#include "preview/qt/PreviewCell.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <map>

namespace glyphora {
namespace {

// A font a family: every family row stands alone, sorted by its name. All
// but "Facts" (Bold Italic) are Regular.
const std::vector<std::string> listFonts{"GlyphoraTestCFF-Regular.otf",  "GlyphoraTestColor-Regular.ttf",
                                         "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestGSUB-Regular.ttf",
                                         "GlyphoraTestSymbol-Regular.ttf",   "GlyphoraTestWide-Regular.ttf"};

// Where each widget was painted since the last clear(), but for what lay
// under `cover` (the search's suggestions and their shadow, which repaint
// what they move over) and for grabs while `grabbing` is set.
class PaintedRegions final : public QObject {
public:
    PaintedRegions(std::initializer_list<QWidget*> widgets, std::function<QRect()> cover)
        : cover_(std::move(cover))
    {
        for (QWidget* widget : widgets) {
            widget->installEventFilter(this);
            regions_[widget];
        }
    }
    bool grabbing = false;
    const QRegion& of(QWidget* widget) const { return regions_.at(widget); }
    void clear()
    {
        for (auto& [widget, region] : regions_)
            region = QRegion();
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || grabbing)
            return false;
        auto found = regions_.find(static_cast<QWidget*>(watched));
        if (found == regions_.end())
            return false;
        QWidget* widget = found->first;
        const QRect covered = cover_();
        QRegion region = static_cast<QPaintEvent*>(event)->region();
        if (!covered.isEmpty())
            region -= QRect(widget->mapFrom(widget->window(), covered.topLeft()), covered.size());
        found->second += region;
        return false;
    }

private:
    std::function<QRect()> cover_;
    std::map<QWidget*, QRegion> regions_;
};

struct AppListWorld : AppLibraryWorld {
    explicit AppListWorld(const std::vector<std::string>& fonts = listFonts)
        : AppLibraryWorld(fonts, nullptr, [] {
              Preferences& prefs = Preferences::shared();
              prefs.set(false, Preferences::collapseFamilies());
              prefs.set(false, Preferences::hideMissingGlyphs());
              // A click selects (it does not open the detail).
              prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());
              Overview::save(Overview::Display::list, prefs);
          })
    {
    }
    OverviewTableController* list() const
    {
        return dynamic_cast<OverviewTableController*>(coordinator->overviewCoordinator()->overview->controller().get());
    }
    OutlineView& view() const { return *list()->tableDelegate().outlineView(); }
    TokenSearchField& field() const { return factory->toolbarSearch()->controller().searchField(); }
    // The names of the family rows, top to bottom.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> names;
        const QAbstractItemModel& model = list()->tableModel();
        for (int row = 0; row < model.rowCount(); ++row)
            names.push_back(model.index(row, 0).data().toString().toStdString());
        return names;
    }
    // The part of the viewport that the window shows now, and the same part
    // as the list draws it: the left half, away from the suggestions under
    // the search field.
    QRect comparedPart() const
    {
        const QRect area = view().viewport()->rect();
        return {area.left(), area.top(), area.width() / 2, area.height()};
    }
    QImage shown() const
    {
        QWidget& top = window();
        const QRect part = comparedPart().translated(view().viewport()->mapTo(&top, QPoint(0, 0)));
        return top.screen()->grabWindow(top.winId(), part.x(), part.y(), part.width(), part.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage drawn() const
    {
        if (painted)
            painted->grabbing = true;
        QImage image = view().viewport()->grab(comparedPart()).toImage().convertToFormat(QImage::Format_RGB32);
        if (painted)
            painted->grabbing = false;
        return image;
    }
    // The screen shows the list, every repaint asked for until now done.
    bool screenShowsTheList() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        return shown() == drawn();
    }
    // The suggestions under the search field and their shadow, in the window.
    QRect suggestionsCover() const
    {
        SuggestionsWindowController& panel = factory->toolbarSearch()->controller().suggestionsController();
        QRect cover = panel.isVisible() ? panel.geometry() : QRect();
        if (CastShadow* shadow = panel.shadow(); shadow && shadow->isVisible())
            cover |= shadow->geometry();
        return cover;
    }
    PaintedRegions* painted = nullptr;
};

TEST(AppListRepaint, ASearchRepaintsOnlyTheRowsItChanges)
{
    AppListWorld w;
    // Shorter than the rows: the vertical scroll bar shows.
    w.window().resize(900, 520);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() && w.rows().size() == listFonts.size(); }))
        << ::testing::PrintToString(w.rows());
    const std::vector<std::string> all = w.rows();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.view().verticalScrollBar()->isVisible(); }));
    ASSERT_NE(all.front().find("CFF"), std::string::npos) << all.front();
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));

    OutlineView& view = w.view();
    QWidget* rows = view.viewport();
    QWidget* header = view.header()->viewport();
    QScrollBar* across = view.horizontalScrollBar();
    QScrollBar* down = view.verticalScrollBar();
    PaintedRegions painted({rows, header, across, down}, [&w] { return w.suggestionsCover(); });
    w.painted = &painted;
    TokenSearchField& field = w.field();
    w.window().activateWindow();
    field.setFocus();
    // Types into the field and waits for the list that the text gives.
    auto type = [&](const char* text) {
        const auto* before = w.list()->tableModel().repo().get();
        QTest::keyClicks(&field, text);
        return testing::processEventsUntil([&] { return w.list()->tableModel().repo().get() != before; });
    };
    // The field's first letter slides it wider and opens its suggestions:
    // both settle before the rows are watched.
    ASSERT_TRUE(type("Glyphora"));
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return field.width() == int(w.factory->toolbarSearch()->width().targetWidth()) && w.screenShowsTheList();
    }));
    painted.clear();

    // Every row stays: nothing of the list is painted again.
    {
        ASSERT_TRUE(type(" Test"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));
        EXPECT_EQ(w.rows(), all);
        EXPECT_TRUE(painted.of(rows).isEmpty()) << "rows painted again: " << painted.of(rows).boundingRect().height();
        EXPECT_TRUE(painted.of(header).isEmpty());
        EXPECT_TRUE(painted.of(across).isEmpty());
        EXPECT_TRUE(painted.of(down).isEmpty());
    }

    // The first two families stay, the third goes and the ones under it
    // move up: they alone are painted again, and the screen shows them.
    {
        painted.clear();
        const QRect kept = view.visualRect(view.model()->index(0, 0)) | view.visualRect(view.model()->index(1, 0));
        ASSERT_TRUE(type(" Regular"));
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.rows().size() == all.size() - 1; }))
            << ::testing::PrintToString(w.rows());
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));
        const std::vector<std::string> narrowed = w.rows();
        EXPECT_EQ(narrowed[0], all[0]);
        EXPECT_EQ(narrowed[1], all[1]);
        EXPECT_EQ(narrowed[2], all[3]);
        ASSERT_TRUE(down->isVisible());
        const QRect moved = view.visualRect(view.model()->index(2, 0));
        EXPECT_FALSE(painted.of(rows).intersects(QRect(0, kept.top(), rows->width(), kept.bottom() - kept.top())))
            << painted.of(rows).boundingRect().top();
        EXPECT_TRUE(painted.of(rows).contains(moved.center()));
        EXPECT_TRUE(painted.of(header).isEmpty());
        EXPECT_TRUE(painted.of(across).isEmpty());
        testing::saveShot(w.window(), "appListRepaintNarrowed");
    }

    // Back to every row: the rows that come back are painted, and show.
    {
        painted.clear();
        for (int letter = 0; letter < int(std::string(" Regular").size()); ++letter)
            QTest::keyClick(&field, Qt::Key_Backspace);
        ASSERT_TRUE(testing::processEventsUntil([&] { return w.rows().size() == all.size(); })) << w.rows().size();
        EXPECT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));
        EXPECT_EQ(w.rows(), all);
        EXPECT_TRUE(painted.of(header).isEmpty());
    }
    w.painted = nullptr;
}

// A selected row whose selected neighbour goes shows its band's own ends
// again; the rows the search keeps keep their selection.
TEST(AppListRepaint, ASelectionBandFollowsTheRowsASearchTakesAway)
{
    AppListWorld w;
    w.window().resize(900, 620);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() && w.rows().size() == listFonts.size(); }));
    const std::vector<std::string> all = w.rows();
    OutlineView& view = w.view();
    // "Color" and "Facts" stand one under the other, both selected: one band.
    const QModelIndex color = view.model()->index(1, 0), facts = view.model()->index(2, 0);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(color).center());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, view.visualRect(facts).center());
    ASSERT_TRUE(view.isRowSelected(color) && view.isRowSelected(facts));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));

    TokenSearchField& field = w.field();
    w.window().activateWindow();
    field.setFocus();
    const auto* before = w.list()->tableModel().repo().get();
    QTest::keyClicks(&field, "Regular");
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list()->tableModel().repo().get() != before; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.rows().size() == all.size() - 1; }));
    EXPECT_EQ(w.rows()[1], all[1]);
    EXPECT_TRUE(view.isRowSelected(view.model()->index(1, 0)));
    EXPECT_FALSE(view.isRowSelected(view.model()->index(2, 0)));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));
    testing::saveShot(w.window(), "appListRepaintSelection");
}

// The search's suggestions float over the list, their filter bar over the
// preview row: a search that shows another font there leaves the bar's
// many buttons unpainted, and the screen shows them as before.
TEST(AppListRepaint, TheSuggestionsFilterBarIsNotPaintedAgainWithTheListBehindIt)
{
    AppListWorld w;
    // Taller than the rows: no scroll bar comes or goes, which would move
    // the list's viewport and repaint all that lies over it.
    w.window().resize(900, 720);
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() && w.rows().size() == listFonts.size(); }));
    TokenSearchField& field = w.field();
    w.window().activateWindow();
    field.setFocus();
    QTest::keyClicks(&field, "Glyphora");
    SuggestionsWindowController& panel = w.factory->toolbarSearch()->controller().suggestionsController();
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return panel.isVisible() &&
               field.width() == int(w.factory->toolbarSearch()->width().targetWidth()) && w.screenShowsTheList();
    }));
    QWidget* bar = panel.accessoryView();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    PreviewCell& preview = w.list()->tableView().preview();
    QWidget& top = w.window();
    const QRect barInWindow(bar->mapTo(&top, QPoint(0, 0)), bar->size());
    const QRect previewInWindow(preview.mapTo(&top, QPoint(0, 0)), preview.size());
    ASSERT_TRUE(barInWindow.intersects(previewInWindow));
    ASSERT_FALSE(w.view().verticalScrollBar()->isVisible());
    auto barOnScreen = [&] {
        return top.screen()->grabWindow(top.winId(), barInWindow.x(), barInWindow.y(), barInWindow.width(),
                                        barInWindow.height()).toImage();
    };
    const QImage before = barOnScreen();

    // Every paint of the bar and of what it holds.
    struct PaintCount final : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } barPaints, previewPaints;
    bar->installEventFilter(&barPaints);
    for (QWidget* part : bar->findChildren<QWidget*>())
        part->installEventFilter(&barPaints);
    preview.installEventFilter(&previewPaints);

    // The first family goes: the preview shows another font.
    QTest::keyClicks(&field, " Facts");
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.rows().size() == 1; })) << ::testing::PrintToString(w.rows());
    ASSERT_TRUE(testing::processEventsUntil([&] { return previewPaints.paints > 0 && w.screenShowsTheList(); }));
    EXPECT_EQ(barPaints.paints, 0);
    EXPECT_EQ(barOnScreen(), before);

    // The preview under the panel was repainted in parts (all but what the
    // panel's opaque inside covers), and the panel's shadow over it too:
    // the screen shows there what a paint of the whole window shows.
    const auto plain = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };
    const QImage repainted = plain(top.screen()->grabWindow(top.winId(), previewInWindow.x(), previewInWindow.y(),
                                                            previewInWindow.width(), previewInWindow.height())
                                       .toImage());
    EXPECT_EQ(repainted, plain(top.grab(previewInWindow).toImage()));
}

// The rows the list shows, top to bottom, as a walk from row to row below
// meets them: a family's name, and its faces' names indented under it.
std::vector<std::string> shownRows(OutlineView& view)
{
    std::vector<std::string> shown;
    for (QModelIndex row = view.model()->index(0, 0); row.isValid(); row = view.indexBelow(row))
        shown.push_back((row.parent().isValid() ? "  " : "") + row.data(Qt::AccessibleTextRole).toString().toStdString());
    return shown;
}

// Families of several faces: a family closed stays closed through a search
// that keeps it and one that takes others away and brings them back, and
// each time the list shows every open family's faces under it, as drawn.
TEST(AppListRepaint, AFamilyClosedStaysClosedThroughSearchesAndTheOthersShowTheirFaces)
{
    AppListWorld w({"GlyphoraTestSansR09-Regular.ttf", "GlyphoraTestSansR09-Bold.ttf",
                    "GlyphoraTestSansMonoR09-Regular.ttf", "GlyphoraTestSansMonoR09-Bold.ttf",
                    "GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf", "GlyphoraTestCFF-Regular.otf"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.list() && w.rows().size() == 4; }))
        << ::testing::PrintToString(w.rows());
    OutlineView& view = w.view();
    const QAbstractItemModel& model = *view.model();
    auto familyRow = [&](const std::string& part, const std::string& without = "~") {
        for (int row = 0; row < model.rowCount(); ++row) {
            const std::string name = model.index(row, 0).data().toString().toStdString();
            if (name.find(part) != std::string::npos && name.find(without) == std::string::npos)
                return model.index(row, 0);
        }
        return QModelIndex();
    };
    // Every family open: seven faces under four families.
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownRows(view).size() == 11; }))
        << ::testing::PrintToString(shownRows(view));

    // The user closes the Sans family from the keyboard.
    const QPersistentModelIndex sans = familyRow("Sans", "Mono");
    ASSERT_TRUE(sans.isValid()) << ::testing::PrintToString(w.rows());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, view.visualRect(sans).center());
    QTest::keyClick(&view, Qt::Key_Left);
    ASSERT_FALSE(view.isExpanded(sans));
    const std::vector<std::string> closed = shownRows(view);
    ASSERT_EQ(closed.size(), 9u) << ::testing::PrintToString(closed);

    TokenSearchField& field = w.field();
    w.window().activateWindow();
    field.setFocus();
    // "Sans" keeps both Sans families: the closed one stays closed, the
    // Mono family shows its two faces.
    QTest::keyClicks(&field, "Sans");
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.rows().size() == 2; })) << ::testing::PrintToString(w.rows());
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownRows(view).size() == 4; }))
        << ::testing::PrintToString(shownRows(view));
    EXPECT_FALSE(view.isExpanded(familyRow("Sans", "Mono")));
    EXPECT_TRUE(view.isExpanded(familyRow("Mono")));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));

    // The search cleared as a user clears it: the families it took away come
    // back open, the closed one is still closed.
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    ASSERT_TRUE(testing::processEventsUntil([&] { return shownRows(view) == closed; }))
        << ::testing::PrintToString(shownRows(view));
    EXPECT_FALSE(view.isExpanded(familyRow("Sans", "Mono")));
    EXPECT_TRUE(testing::processEventsUntil([&] { return w.screenShowsTheList(); }));
}

} // namespace
} // namespace glyphora
