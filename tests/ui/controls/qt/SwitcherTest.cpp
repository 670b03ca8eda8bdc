#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/Switcher.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::saveShot;
using glyphora::testing::waitUntil;

namespace {

// A shown switcher of three segments with the rules, counting its actions.
struct SwitcherWindow {
    QWidget window;
    Switcher* switcher;
    int actions = 0;

    explicit SwitcherWindow(SwitcherRules rules, bool bordered = true)
    {
        auto* layout = new QVBoxLayout(&window);
        switcher = new Switcher;
        switcher->setBordered(bordered);
        switcher->rules = rules;
        for (const char* title : {"Left", "Centre", "Right"})
            switcher->addButton(QString::fromUtf8(title), std::nullopt, {}, QString::fromUtf8(title).toLower());
        switcher->onAction = [this] { ++actions; };
        layout->addWidget(switcher);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    void click(std::size_t index) { QTest::mouseClick(switcher->buttons()[index], Qt::LeftButton); }
};

using SwitcherIndices = std::vector<std::size_t>;

} // namespace

TEST(Switcher, ClickRulesForEachKindOfSwitcher)
{
    ReducedMotionInForce reduced;
    struct Case {
        const char* name;
        SwitcherRules rules;
        std::vector<std::size_t> clicks;
        SwitcherIndices chosen;
        int actions;
    };
    const Case cases[] = {
        {"single: a choice", {}, {1}, {1}, 1},
        {"single: another replaces it", {}, {1, 2}, {2}, 2},
        {"single: the chosen one again is silent", {}, {1, 1}, {1}, 1},
        {"single, repeat: the chosen one again acts", {false, false, true}, {1, 1}, {1}, 2},
        {"single, empty allowed: un-choosing", {false, true, false}, {1, 1}, {}, 2},
        {"multi: two chosen", {true, false, false}, {0, 2}, {0, 2}, 2},
        {"multi: un-choosing one of two", {true, false, false}, {0, 2, 0}, {2}, 3},
        {"multi: the last cannot be un-chosen", {true, false, false}, {0, 0}, {0}, 1},
        {"multi, empty allowed", {true, true, false}, {0, 0}, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SwitcherWindow w(c.rules);
        for (std::size_t index : c.clicks)
            w.click(index);
        EXPECT_EQ(w.switcher->selectedIndices(), c.chosen);
        EXPECT_EQ(w.actions, c.actions);
        for (std::size_t i = 0; i < 3; ++i) {
            const bool chosen = std::find(c.chosen.begin(), c.chosen.end(), i) != c.chosen.end();
            EXPECT_EQ(w.switcher->buttons()[i]->status(), chosen ? ButtonStatus::active : ButtonStatus::normal);
        }
    }
}

TEST(Switcher, SelectionBordersFollowTheChoice)
{
    ReducedMotionInForce reduced;
    {
        SCOPED_TRACE("single choice: one border that moves");
        SwitcherWindow w({});
        w.click(0);
        ASSERT_TRUE(w.switcher->selectionBorderRect(0));
        EXPECT_EQ(*w.switcher->selectionBorderRect(0), QRectF(w.switcher->buttons()[0]->geometry()));
        EXPECT_EQ(w.switcher->selectionBorderOpacity(0), 1);
        w.click(2);
        EXPECT_EQ(*w.switcher->selectionBorderRect(2), QRectF(w.switcher->buttons()[2]->geometry()));
        // The outer border in Interface over the unchosen middle, the
        // selection border in Primary over the chosen end.
        const QImage image = paintedOver(*w.switcher, Qt::black);
        const QRect middle = w.switcher->buttons()[1]->geometry();
        const QRect chosen = w.switcher->buttons()[2]->geometry();
        EXPECT_GT(pixelsOfColor(image, QRect(middle.left(), 0, middle.width(), 1), toQColor(Theme::day().Interface), 8),
                  middle.width() / 2);
        EXPECT_GT(pixelsOfColor(image, QRect(chosen.left() + 8, 0, chosen.width() - 16, 1),
                                toQColor(Theme::day().Primary), 8),
                  (chosen.width() - 16) / 2);
        saveShot(w.window, "Switcher-single-day");
    }
    {
        SCOPED_TRACE("multiple choice: a border per segment");
        SwitcherWindow w({true, false, false});
        w.click(0);
        w.click(2);
        EXPECT_EQ(w.switcher->selectionBorderOpacity(0), 1);
        EXPECT_EQ(w.switcher->selectionBorderOpacity(1), 0);
        EXPECT_EQ(w.switcher->selectionBorderOpacity(2), 1);
        EXPECT_EQ(*w.switcher->selectionBorderRect(2), QRectF(w.switcher->buttons()[2]->geometry()));
        w.click(0);
        EXPECT_EQ(w.switcher->selectionBorderOpacity(0), 0);
    }
    {
        SCOPED_TRACE("not bordered: no borders, a top inset of 10");
        SwitcherWindow w({}, false);
        w.click(1);
        EXPECT_FALSE(w.switcher->selectionBorderRect(1));
        EXPECT_EQ(w.switcher->alignmentInsets().top, 10);
        EXPECT_EQ(w.switcher->buttons()[1]->status(), ButtonStatus::active);
    }
}

TEST(Switcher, FirstChoiceGrowsInFromATenth)
{
    SwitcherWindow w({});
    w.switcher->select(1, true);
    const QRectF segment = w.switcher->buttons()[1]->geometry();
    const auto start = w.switcher->selectionBorderRect(1);
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->width(), segment.width() * 0.1, 1);
    EXPECT_EQ(start->center(), segment.center());
    EXPECT_TRUE(waitUntil([&] { return *w.switcher->selectionBorderRect(1) == segment; }));
}

TEST(Switcher, SelectAndDeselectByProgram)
{
    ReducedMotionInForce reduced;
    SwitcherWindow w({});
    w.switcher->select(1, true);
    EXPECT_EQ(w.switcher->selectedIndices(), SwitcherIndices{1});
    EXPECT_EQ(w.actions, 0);
    w.switcher->select(2, false);
    EXPECT_EQ(w.switcher->selectedIndices(), SwitcherIndices{2});
    EXPECT_EQ(w.actions, 1);
    for (long index : {-1L, 3L}) {
        w.switcher->select(index, false);
        w.switcher->deselect(index, false);
    }
    EXPECT_EQ(w.switcher->selectedIndices(), SwitcherIndices{2});
    EXPECT_EQ(w.actions, 1);
    // The only chosen segment of a switcher that needs a choice comes back at once.
    w.switcher->deselect(2, false);
    EXPECT_EQ(w.switcher->selectedIndices(), SwitcherIndices{2});
    EXPECT_EQ(w.actions, 1);
    EXPECT_EQ(w.switcher->buttons()[2]->associatedValue.toString(), QStringLiteral("right"));
}

TEST(Switcher, SizesAndSegmentLooks)
{
    Switcher empty;
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));

    Switcher switcher;
    switcher.rules = {};
    ColorButton& plain = switcher.addButton(QStringLiteral("One"));
    switcher.rules.allowEmpty = true;
    ColorButton& relaxed = switcher.addButton(QStringLiteral("Two <b>"), std::nullopt, QStringLiteral("<img src=x>"));
    EXPECT_EQ(switcher.sizeHint().width(), plain.sizeHint().width() + relaxed.sizeHint().width());
    EXPECT_EQ(switcher.sizeHint().height(), std::max(plain.sizeHint().height(), relaxed.sizeHint().height()));
    // Pressing the chosen segment of a plain single choice keeps it looking chosen.
    EXPECT_FALSE(plain.showPressedIfActive);
    EXPECT_TRUE(relaxed.showPressedIfActive);
    EXPECT_EQ(plain.padding(), (EdgeInsets{2, 7, 2, 7}));
    EXPECT_FALSE(plain.rounded());
    // A tool tip from outside shows as typed.
    EXPECT_TRUE(relaxed.toolTip().contains(QStringLiteral("&lt;img")));
}

TEST(Switcher, AlternateActionGetsItsSegmentAndTheThemeRecoloursSegments)
{
    Switcher switcher;
    ColorButton* received = nullptr;
    switcher.alternateAction = [&](ColorButton& segment) { received = &segment; };
    switcher.addButton(QStringLiteral("A"));
    ColorButton& second = switcher.addButton(QStringLiteral("B"));
    second.alternateAction();
    EXPECT_EQ(received, &second);

    EXPECT_EQ(second.colors().normal, toQColor(Theme::day().Action));
    ThemeInForce night(Theme::night());
    EXPECT_EQ(second.colors().normal, toQColor(Theme::night().Action));
    EXPECT_EQ(second.colors().pressed, toQColor(Theme::night().Primary));
    EXPECT_EQ(second.colors().active, toQColor(Theme::night().Primary));
}

TEST(Switcher, ShotsInDayNightAndRightToLeft)
{
    ReducedMotionInForce reduced;
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("Switcher"))) {
        ThemeInForce theme(*shot.theme);
        QWidget column;
        column.setLayoutDirection(shot.direction);
        column.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&column);
        auto* single = new Switcher;
        auto* multi = new Switcher;
        multi->rules.allowMulti = true;
        for (Switcher* s : {single, multi}) {
            for (const char* title : {"Info", "Glyphs", "Features"})
                s->addButton(QString::fromUtf8(title));
            layout->addWidget(s);
        }
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
        single->select(1, true);
        multi->select(0, true);
        multi->select(2, true);
        saveShot(column, shot.name);
    }
}
