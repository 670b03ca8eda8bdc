// Ctrl+wheel and the touchpad's pinch over the previews zoom them: over the
// overview (grid or list) the toolbar's size, whose slider follows; over a
// font's detail the size of the tab on screen (the family's previews, the
// characters, the text), and nothing over the detail's header. Each event is
// sent to the widget under the pointer, as the window system delivers it.

#include "AppLibraryWorld.h"
#include "AppQtTestSupport.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/DetailFamilyPreviewController.h"
#include "detail/qt/DetailFooterView.h"
#include "detail/qt/DetailHeaderView.h"
#include "detail/qt/DetailTextController.h"
#include "lists/qt/GridController.h"
#include "navigation/Router.h"
#include "navigation/ViewMenu.h"
#include "preview/qt/PreviewCell.h"
#include "preview/qt/PreviewGridCell.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "ui/panels/qt/SizeSliderController.h"
#include "window/OverviewCoordinator.h"
#include "window/qt/OverviewGridController.h"
#include "window/qt/OverviewTableController.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace glyphora {
namespace {

// The deepest widget of `area` at `point` (in area's coordinates) gets the
// event there, as a real wheel's turn or pinch reaches it.
QWidget* widgetUnder(QWidget& area, QPoint point)
{
    QWidget* under = area.childAt(point);
    return under ? under : &area;
}

void ctrlWheel(QWidget& area, QPoint point, int delta = 120)
{
    QWidget* target = widgetUnder(area, point);
    const QPointF local = target->mapFrom(&area, QPointF(point));
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

void pinch(QWidget& area, QPoint point, double magnification)
{
    QWidget* target = widgetUnder(area, point);
    const QPointF local = target->mapFrom(&area, QPointF(point));
    const QPointF global = target->mapToGlobal(local);
    for (const auto& [type, value] : {std::pair{Qt::BeginNativeGesture, 0.0},
                                      std::pair{Qt::ZoomNativeGesture, magnification},
                                      std::pair{Qt::EndNativeGesture, 0.0}}) {
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, local, local, global, value,
                                  QPointF());
        QApplication::sendEvent(target, &event);
    }
}

struct ZoomWorld : AppLibraryWorld {
    explicit ZoomWorld(std::vector<std::string> fonts = testing::TemporaryLibrary::defaultFonts(),
                       std::function<void()> prepare = {})
        : AppLibraryWorld(fonts, nullptr, [prepare] {
              Preferences& prefs = Preferences::shared();
              prefs.set(std::int64_t{24}, Preferences::previewSize());
              prefs.set(false, Preferences::collapseFamilies());
              if (prepare)
                  prepare();
          })
    {
        window().resize(900, 700);
    }

    SizeSliderController& sliders() const { return *factory->mainWindow()->tools().sliderController(); }
    double toolbarSize() const { return sliders().sizeMagnifier().value(); }
    OverviewCoordinator& overview() const { return *coordinator->overviewCoordinator()->overview; }
};

} // namespace

TEST(AppZoom, CtrlWheelAndPinchOverTheOverviewChangeTheToolbarsSize)
{
    ZoomWorld w;
    auto grid = [&] { return dynamic_cast<OverviewGridController*>(w.overview().controller().get()); };
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return grid() && !grid()->gridController().gridView().visibleCells().empty(); }));
    ASSERT_EQ(w.toolbarSize(), 24);
    QSlider& slider = *w.sliders().sizeSlider();
    const int knob = slider.value();

    // Over a preview of the grid: one notch is the next of the View menu's sizes.
    GridCell* cell = grid()->gridController().gridView().visibleCells().front();
    QWidget& cellView = cell->view();
    QWidget& area = *cellView.window();
    const QPoint overCell = cellView.mapTo(&area, cellView.rect().center());
    ctrlWheel(area, overCell);
    EXPECT_EQ(w.toolbarSize(), 36);
    EXPECT_GT(slider.value(), knob) << "the slider's knob follows";
    EXPECT_TRUE(testing::processEventsUntil([&] {
        const auto cells = grid() ? grid()->gridController().gridView().visibleCells() : std::vector<GridCell*>{};
        return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](GridCell* shown) {
            auto* preview = dynamic_cast<PreviewGridCell*>(shown);
            return preview && preview->displayConfig().pointSize == 36;
        });
    })) << "the previews follow";
    ctrlWheel(area, overCell, -240);
    EXPECT_EQ(w.toolbarSize(), 16);

    // A pinch over the grid grows the size by its magnification.
    pinch(area, overCell, 0.5);
    EXPECT_EQ(w.toolbarSize(), 22);  // 16 + 0.5 × 16 × 0.8 = 22.4

    // The list zooms the same size.
    Overview::save(Overview::Display::list, Preferences::shared());
    OverviewTableController* list = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        list = dynamic_cast<OverviewTableController*>(w.overview().controller().get());
        return list && list->view().isVisible();
    }));
    QWidget& listView = list->view();
    ctrlWheel(area, listView.mapTo(&area, listView.rect().center()));
    EXPECT_EQ(w.toolbarSize(), 24);
    EXPECT_TRUE(testing::processEventsUntil([&] { return list->displayConfig().pointSize == 24; }));
}

// The tab on screen zooms its own size; the header and the toolbar keep theirs.
TEST(AppZoom, CtrlWheelAndPinchOverTheDetailZoomTheTabOnScreen)
{
    ZoomWorld w({"GlyphoraTestFacts-BoldItalic.ttf", "GlyphoraTestFacts-Condensed.ttf"});
    const auto fonts = w.library.fonts();
    ASSERT_FALSE(fonts.empty());
    const auto& router = w.coordinator->router();
    w.overview().showDetail(fonts.front().id, DetailTab::familyPreview);
    DetailController* pane = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        pane = router->stack().size() == 2 ? dynamic_cast<DetailController*>(router->top().get()) : nullptr;
        return pane && pane->currentDetail() && pane->isVisible() && pane->width() > 400;
    }));

    struct Tab {
        DetailTab tab;
        std::function<double(DetailContentControlling&)> size;
    };
    const Tab tabs[] = {
        {DetailTab::familyPreview,
         [](DetailContentControlling& tab) {
             return dynamic_cast<DetailFamilyPreviewController&>(tab).sizeMagnifier().value();
         }},
        {DetailTab::characters,
         [](DetailContentControlling& tab) { return dynamic_cast<CharacterController&>(tab).pointSize(); }},
        {DetailTab::text,
         [](DetailContentControlling& tab) {
             return dynamic_cast<DetailTextController&>(tab).model()->sizeMagnifier().value();
         }},
    };
    for (const Tab& each : tabs) {
        SCOPED_TRACE(detailTitle(each.tab));
        pane->showTab(each.tab);
        ASSERT_TRUE(testing::processEventsUntil([&] { return pane->currentDetail() == each.tab; }));
        DetailContentControlling& tab = *pane->shownController();
        const double toolbar = w.toolbarSize();
        const double before = each.size(tab);

        // Over the header nothing grows.
        PreviewCell& header = pane->header().preview();
        const QPoint overHeader = header.mapTo(pane, header.rect().center());
        ctrlWheel(*pane, overHeader);
        pinch(*pane, overHeader, 0.5);
        EXPECT_EQ(each.size(tab), before);

        // Over the body, below the header, the tab's own size grows.
        const int footer = pane->footer() ? pane->footer()->height() : 0;
        const QPoint overBody(pane->width() / 2, pane->height() - footer - 40);
        ASSERT_GT(overBody.y(), pane->header().geometry().bottom());
        ctrlWheel(*pane, overBody);
        const double wheeled = each.size(tab);
        EXPECT_GT(wheeled, before);
        pinch(*pane, overBody, 0.25);
        EXPECT_GT(each.size(tab), wheeled);
        EXPECT_EQ(w.toolbarSize(), toolbar);
    }
}

} // namespace glyphora
