#include "ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "ui/grid/qt/IndicatorHeaderView.h"
#include "ui/controls/qt/Label.h"
#include "backups/qt/ListCheckbox.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

QStringList numberedNames(int count, const QString& stem = "Font")
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QString("%1 %2").arg(stem).arg(i);
    return names;
}

int scrollBarRoom(const QWidget& widget)
{
    if (widget.style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, &widget))
        return 0;
    return widget.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &widget) + 1;
}

} // namespace

TEST(ListCheckbox, TheCountButtonShowsTheNumberAndOnlyAListHasOne)
{
    ListCheckbox none("Restore tags", std::nullopt, true, false);
    EXPECT_TRUE(none.countButton()->isHidden());
    EXPECT_TRUE(none.checkbox()->isChecked());
    EXPECT_FALSE(none.checkbox()->isEnabled());
    EXPECT_EQ(none.checkbox()->text(), "Restore tags");

    ListCheckbox empty("Restore sets", QStringList{}, false, true);
    EXPECT_FALSE(empty.countButton()->isHidden());
    EXPECT_EQ(empty.countButton()->text(), "0");
    empty.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
    QTest::mouseClick(empty.countButton(), Qt::LeftButton);
    EXPECT_EQ(empty.listView(), nullptr) << "an empty list opens nothing";
}

TEST(ListCheckbox, ThePopoverFitsTheTextWithinItsLimits)
{
    QWidget window;
    auto* option = new ListCheckbox("Restore tags", numberedNames(3), true, true, &window);
    window.resize(300, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(option->countButton(), Qt::LeftButton);
    QScrollArea* view = option->listView();
    ASSERT_NE(view, nullptr);
    const QSize text = view->widget()->size();
    EXPECT_EQ(view->size(), text) << "three short names: the text plus its insets";
    const QFontMetrics metrics(view->widget()->font());
    EXPECT_EQ(text.height(), 3 * metrics.lineSpacing() + 20);
    // At the button's trailing edge.
    const QPoint buttonEdge = option->countButton()->mapToGlobal(QPoint(option->countButton()->width(), 0));
    EXPECT_EQ(view->window()->geometry().left(), buttonEdge.x());
    glyphora::testing::saveShot(*view->window(), "list-checkbox-popover");

    // 200 names: capped at 400 high, wider by a scroll bar that takes room.
    auto* many = new ListCheckbox("Restore sets", numberedNames(200), true, true, &window);
    many->show();
    many->showList(*many->countButton());
    view = many->listView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->height(), ListCheckbox::maxListHeight);
    EXPECT_EQ(view->width(), std::min(ListCheckbox::maxListWidth, view->widget()->width() + scrollBarRoom(*view)));

    // A line wider than 250: capped at 250, taller by the scroll bar.
    auto* wide = new ListCheckbox("Restore", QStringList{QString(80, QChar('W'))}, true, true, &window);
    wide->show();
    wide->showList(*wide->countButton());
    view = wide->listView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->width(), ListCheckbox::maxListWidth);
    EXPECT_EQ(view->height(), view->widget()->height() + scrollBarRoom(*view));
}

TEST(IndicatorHeaderView, ClicksCountOverTheIndicatorAndTitleOnly)
{
    IndicatorHeaderView header("Ligatures", true, false);
    header.resize(400, 80);
    int clicks = 0, rightClicks = 0;
    header.onClick = [&](QMouseEvent*) { ++clicks; };
    header.onRightClick = [&](QMouseEvent*) { ++rightClicks; };
    header.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&header));

    const QRect title = header.label()->geometry();
    EXPECT_EQ(title.top(), 8);
    EXPECT_EQ(header.indicator()->geometry().left(), 15);
    const QPoint onTitle = title.center();
    QTest::mouseClick(&header, Qt::LeftButton, Qt::NoModifier, onTitle);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&header, Qt::LeftButton, Qt::NoModifier, QPoint(title.right() + 20, onTitle.y()));
    QTest::mouseClick(&header, Qt::LeftButton, Qt::NoModifier, QPoint(onTitle.x(), title.bottom() + 12));
    EXPECT_EQ(clicks, 1) << "right of the title's end and below it plus 8 count for nothing";

    // Meta-click is the context click; Ctrl-click stays a click.
    QTest::mouseClick(&header, Qt::LeftButton, Qt::MetaModifier, onTitle);
    EXPECT_EQ(rightClicks, 1);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(&header, Qt::RightButton, Qt::NoModifier, onTitle);
    EXPECT_EQ(rightClicks, 2);
    QTest::mouseClick(&header, Qt::LeftButton, Qt::ControlModifier, onTitle);
    EXPECT_EQ(clicks, 2);
    glyphora::testing::saveShot(header, "indicator-header");
}

TEST(IndicatorHeaderView, TheIndicatorShowsTheStateAtRestAndTheClicksEffectUnderThePointer)
{
    struct Case {
        const char* name;
        bool enabled;
        bool alternate;
        bool hovered;
        const char* image;
    };
    const Case cases[] = {
        {"on, at rest", true, false, false, "bulletMiniTemplate"},
        {"on, hovered: a click turns it off", true, false, true, "minusMiniTemplate"},
        {"off, hovered: a click turns it on", false, false, true, "activatedMiniTemplate"},
        {"alternate at rest", true, true, false, "lockedMiniTemplate"},
        {"alternate hovered", false, true, true, "lockedMiniTemplate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndicatorHeaderView header("Stylistic Sets", c.enabled, c.alternate);
        header.updateIndicator(c.hovered ? HoverState::hovering(HoverState::Modifier::none) : HoverState::normal());
        EXPECT_EQ(header.indicatorImageName(), c.image);
        EXPECT_FALSE(header.indicator()->pixmap().isNull());
    }

    IndicatorHeaderView header("Kerning", false, false);
    std::vector<HoverState> told;
    header.setOnHover([&](const HoverState& state) { told.push_back(state); });
    header.hoverStateChanged(HoverState::hovering(HoverState::Modifier::none));
    EXPECT_EQ(header.indicatorImageName(), "activatedMiniTemplate");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].hover);
}
