// The controls that take a value answer the keyboard. In a font's Variations
// tab, Tab reaches a variable font's axis slider and a colour font's palette
// slider, where a ring shows the focus; there Right and Up, Left and Down,
// Page Up and Page Down, Home and End move the value, which the tab's
// preview settings take and keep once the pointer has passed over the row.
// In the preview options, Tab goes on from the text field to the sample
// chooser, which shows the focus; Down opens the samples and the arrows and
// Return choose one, which the previews then show.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "SweepStates.h"
#include "app/qt/ShellMainWindow.h"
#include "detail/qt/DetailController.h"
#include "detail/qt/VariationController.h"
#include "detail/qt/VariationView.h"
#include "library/Container.h"
#include "lists/Overview.h"
#include "lists/qt/GridController.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/grid/qt/GridView.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/controls/qt/Slider.h"
#include "ui/controls/qt/TextField.h"
#include "window/ToolsController.h"
#include "window/qt/MainViewController.h"
#include "window/qt/PreviewOptionsController.h"
#include "window/qt/PreviewOptionsOverlay.h"
#include "window/qt/RouteView.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace glyphora {
namespace {

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus) << "no widget has the focus";
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    QCoreApplication::processEvents();
}

std::string describe(const QWidget* widget)
{
    return widget ? std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() + "'"
                  : std::string("nothing");
}

// The row of the slider that has the focus; none when no row's slider has it.
VariationView* focusedRow()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* at = focus; at; at = at->parentWidget())
        if (auto* row = dynamic_cast<VariationView*>(at))
            return focus == &row->slider() ? row : nullptr;
    return nullptr;
}

struct RowCase {
    const char* file;     // the fixture font whose detail opens
    const char* name;     // a part of its name
    bool palette;         // the colour font's palette row, else the first axis row
};

class AppVariationKeys : public ::testing::TestWithParam<RowCase> {};

} // namespace

TEST_P(AppVariationKeys, TabReachesTheRowsSliderWhoseKeysSetTheValue)
{
    const RowCase& row = GetParam();
    std::vector<std::string> fonts{"GlyphoraTestCFF-Regular.otf", row.file};
    AppLibraryWorld w(fonts, nullptr, [] {
        Preferences& prefs = Preferences::shared();
        prefs.set(false, Preferences::collapseFamilies());
        // The detail opens on its Variations tab.
        prefs.set(detailRawValue(DetailTab::variations), Preferences::preferredDetailContentView());
        Overview::save(Overview::Display::grid, prefs);
    });
    QApplication::setActiveWindow(&w.window());
    GridController* grid = testing::sweepGrid(w);
    ASSERT_TRUE(grid);
    ASSERT_TRUE(testing::processEventsUntil([&] { return grid->gridView().cellCount() >= 2; }));

    // Return on the font's cell opens its detail.
    const auto shown = grid->container();
    std::optional<std::size_t> index;
    for (std::size_t at = 0; at < shown->count() && !index; ++at)
        if (QString::fromStdString(shown->managed(at).name).contains(QLatin1String(row.name), Qt::CaseInsensitive))
            index = at;
    ASSERT_TRUE(index) << row.name << " is not shown";
    grid->gridView().setFocus(Qt::OtherFocusReason);
    grid->targetAlone(*index);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Return));
    DetailController* detail = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] {
        detail = testing::sweepDetail(w);
        return detail && detail->currentDetail() == DetailTab::variations && detail->isVisible();
    }));
    auto* tab = dynamic_cast<VariationController*>(detail->shownController());
    ASSERT_TRUE(tab);
    // The pane has come to rest at its size, its rows laid out.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto rows = tab->shownRows();
        return !rows.empty() && rows.front()->height() > 0 && !grid->gridView().isVisible();
    }));
    // The pane grows out of the cell: until its move ends, Tab does not
    // reach the parts of it that lie outside the window.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        const auto* routes = w.window().findChild<RouteView*>();
        if (!routes)
            return false;
        for (const auto* move : routes->findChildren<QVariantAnimation*>())
            if (move->state() == QAbstractAnimation::Running)
                return false;
        return true;
    }));
    QApplication::setActiveWindow(&w.window());

    // Tab from the detail reaches a row's slider.
    ASSERT_TRUE(testing::processEventsUntil([&] { return QApplication::focusWidget() != nullptr; }));
    for (int step = 0; step < 40; ++step) {
        if (VariationView* reached = focusedRow(); reached && (reached->variation().title() == "Color") == row.palette)
            break;
        ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    }
    VariationView* view = focusedRow();
    ASSERT_TRUE(view) << "Tab never reached a slider; it is at " << describe(QApplication::focusWidget());
    Slider& slider = view->slider();

    // The ring shows where the focus is.
    const QImage focused = slider.grab().toImage();
    slider.clearFocus();
    EXPECT_NE(slider.grab().toImage(), focused) << "nothing shows that the slider has the focus";
    slider.setFocus(Qt::TabFocusReason);

    const double min = slider.minValue();
    const double max = slider.maxValue();
    ASSERT_LT(min, max);
    const double step = row.palette ? 1 : (max - min) / 100;
    const double page = row.palette ? std::max(1.0, std::round((max - min) / 10)) : (max - min) / 10;
    // Each key from where the one before left the value, held inside the range.
    struct Press {
        int key;
        double by;        // the steps it moves
        const char* what;
    };
    constexpr double toStart = -1e9;
    constexpr double toEnd = 1e9;
    const Press presses[] = {
        {Qt::Key_Home, toStart, "Home"},
        {Qt::Key_Right, step, "Right"},
        {Qt::Key_Up, step, "Up"},
        {Qt::Key_Down, -step, "Down"},
        {Qt::Key_Left, -step, "Left"},
        {Qt::Key_Left, -step, "Left at the start"},
        {Qt::Key_PageUp, page, "Page Up"},
        {Qt::Key_PageDown, -page, "Page Down"},
        {Qt::Key_End, toEnd, "End"},
        {Qt::Key_Right, step, "Right at the end"},
    };
    double expected = view->value();
    for (const Press& key : presses) {
        expected = std::clamp(expected + key.by, min, max);
        ASSERT_NO_FATAL_FAILURE(press(key.key));
        EXPECT_NEAR(view->value(), expected, 1e-9) << key.what;
        // What the tab's previews are set to.
        const DisplayConfig config = tab->currentConfig();
        if (row.palette) {
            EXPECT_EQ(config.palette, DisplayPalette::preset(static_cast<std::int64_t>(std::llround(expected))))
                << key.what;
        } else {
            bool found = false;
            for (const DisplayVariation& variation : config.variations)
                found = found || std::abs(variation.value - expected) < 1e-9;
            EXPECT_TRUE(found) << key.what << ": no axis set to " << expected;
        }
    }

    // Chosen with the keys, the value holds after the pointer came and went.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Home));
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_PageUp));
    const double chosen = view->value();
    const QPoint over = slider.QWidget::geometry().center();
    QTest::mouseMove(view, QPoint(over.x() + slider.width() / 3, over.y()));
    QCoreApplication::processEvents();
    QTest::mouseMove(&w.window(), QPoint(2, 2));
    QCoreApplication::processEvents();
    EXPECT_NEAR(view->value(), chosen, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Rows, AppVariationKeys,
                         ::testing::Values(RowCase{"GlyphoraTestVariable.ttf", "Variable", false},
                                           RowCase{"GlyphoraTestColor-Regular.ttf", "Color", true}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return info.param.palette ? std::string("Palette") : std::string("Axis");
                         });

TEST(AppSampleChooserKeys, TabReachesTheChooserWhoseKeysChooseASample)
{
    using testing::SweepState;
    auto world = testing::makeSweepWorld({SweepState::Kind::oneFont});
    ASSERT_TRUE(testing::enterSweepState(*world, {SweepState::Kind::oneFont}));
    ShellMainWindow& shell = *world->factory->mainWindow();
    PreviewOptionsOverlay& overlay = shell.previewOptions();
    ToolsBar& tools = shell.tools();
    QApplication::setActiveWindow(&world->window());

    // Space over the fonts opens the preview options with the text field focused.
    GridController* grid = testing::sweepGrid(*world);
    ASSERT_TRUE(grid);
    grid->gridView().setFocus(Qt::OtherFocusReason);
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Space));
    ASSERT_TRUE(testing::processEventsUntil([&] { return overlay.panel() && overlay.panel()->isVisible(); }));
    PreviewOptionsController* panel = overlay.panel();
    TextField& input = panel->inputController().input();
    ASSERT_TRUE(testing::processEventsUntil([&] { return input.hasFocus(); }));
    const DisplayContent before = tools.tools().displayConfig().content;

    // Tab goes on to the chooser, whose ring shows it.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Tab));
    ColorButton& chooser = panel->inputController().chooserButton();
    ASSERT_EQ(QApplication::focusWidget(), &chooser) << "Tab went to " << describe(QApplication::focusWidget());
    const QImage focused = chooser.grab().toImage();
    chooser.clearFocus();
    EXPECT_NE(chooser.grab().toImage(), focused) << "nothing shows that the chooser has the focus";
    chooser.setFocus(Qt::TabFocusReason);

    // Down opens the samples; the arrows reach a sample, Return chooses it.
    ASSERT_NO_FATAL_FAILURE(press(Qt::Key_Down));
    QMenu* menu = testing::shownMenu();
    ASSERT_TRUE(menu) << "Down opened no samples";
    QString chosen;
    for (int step = 0; step < menu->actions().size() * 2 && chosen.isEmpty(); ++step) {
        QTest::keyClick(menu, Qt::Key_Down);
        QAction* row = menu->activeAction();
        if (row && !row->menu() && row->isEnabled() && !row->isChecked())
            chosen = testing::plainTitle(row->text());
    }
    ASSERT_FALSE(chosen.isEmpty()) << "the arrows reached no sample";
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(testing::processEventsUntil([&] { return tools.tools().displayConfig().content != before; }))
        << "choosing " << chosen.toStdString() << " changed nothing";
    EXPECT_EQ(panel->inputController().currentContent(), tools.tools().displayConfig().content);
}

} // namespace glyphora
