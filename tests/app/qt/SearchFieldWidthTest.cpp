// The toolbar search field's width as a user edits it and as the window
// narrows: 100 idle, 320 while edited or filtering, 640 for a long search
// text, never below 100 nor above the rule's width.

#include "app/qt/SearchFieldWidth.h"
#include "app/qt/ToolbarSearch.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "search/qt/SearchController.h"
#include "base/defaults/UserDefaults.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/TokenSearchField.h"
#include "ui/timing/ReducedMotion.h"
#include "window/qt/ToolsBar.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// Animations take no time while it lives.
class SearchWidthWithoutMotion {
public:
    SearchWidthWithoutMotion() { ReducedMotion::installDesktopSetting(std::make_shared<const Still>()); }
    ~SearchWidthWithoutMotion() { ReducedMotion::installDesktopSetting(nullptr); }

private:
    struct Still final : DesktopMotionSetting {
        std::optional<bool> animationsEnabled() const override { return false; }
    };
};

// Content that searches, so the field is enabled.
struct SearchableContent final : ToolsDelegate {
    bool isSearchEnabled() const override { return true; }
};

struct SearchWidthWindow {
    SearchableContent content;
    Preferences prefs{testing::scratchDefaults("searchwidth")};
    QWidget window;
    ToolsBar* bar = new ToolsBar(prefs, &window);
    QLineEdit* elsewhere = new QLineEdit(&window);
    ToolbarSearch search{*bar, {}};

    SearchWidthWindow()
    {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(bar);
        column->addWidget(elsewhere);
        bar->tools().refreshForDelegate(&content);
        window.resize(1100, 90);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }
    TokenSearchField& field() { return search.controller().searchField(); }
    void settle()
    {
        QApplication::processEvents();
        window.layout()->activate();
        bar->layout()->activate();
    }
    void focusField()
    {
        field().setFocus();
        settle();
        EXPECT_TRUE(field().hasFocus());
    }
    void focusElsewhere()
    {
        elsewhere->setFocus();
        settle();
    }
};

TEST(SearchFieldWidth, FollowsEditingFilteringAndTheLengthOfTheText)
{
    SearchWidthWithoutMotion still;
    SearchWidthWindow w;
    TokenSearchField& field = w.field();
    EXPECT_EQ(field.width(), 100) << "idle and empty";

    w.focusField();
    ASSERT_TRUE(field.hasFocus());
    EXPECT_EQ(field.width(), 320) << "editing";

    QTest::keyClicks(&field, "Serif");
    w.settle();
    EXPECT_EQ(field.width(), 320) << "a short search text";
    w.focusElsewhere();
    ASSERT_FALSE(field.hasFocus());
    EXPECT_EQ(field.width(), 320) << "a search that filters keeps its room after editing";

    w.focusField();
    QTest::keyClicks(&field, " with a search text much wider than two hundred and sixty");
    w.settle();
    EXPECT_EQ(field.width(), 640) << "a long search text";
    testing::saveShot(w.window, "searchFieldWide");

    // A half-typed tag word filters nothing: back to the editing width.
    // (Clearing ends editing; the user comes back to the field to type.)
    field.clearField();
    w.focusField();
    QTest::keyClicks(&field, "#");
    w.settle();
    EXPECT_EQ(field.width(), 320);
    field.clearField();
    w.focusElsewhere();
    EXPECT_EQ(field.width(), 100) << "empty again once editing ends";
}

TEST(SearchFieldWidth, NarrowsWithTheWindowButNeverBelowItsMinimum)
{
    SearchWidthWithoutMotion still;
    SearchWidthWindow w;
    TokenSearchField& field = w.field();
    w.focusField();
    QTest::keyClicks(&field, "a search text that is a good deal wider than two hundred and sixty");
    w.settle();
    ASSERT_EQ(w.search.width().targetWidth(), 640);

    struct Case {
        int windowWidth;
        int lowest, highest;
    };
    const Case cases[] = {{1400, 640, 640}, {700, 100, 639}, {300, 100, 100}};
    for (const Case& c : cases) {
        w.window.resize(c.windowWidth, 90);
        w.settle();
        EXPECT_GE(field.width(), c.lowest) << c.windowWidth;
        EXPECT_LE(field.width(), c.highest) << c.windowWidth;
    }
}

TEST(SearchFieldWidth, SlidesToItsNewWidthWhenMotionIsAllowed)
{
    ReducedMotion::installDesktopSetting(nullptr);
    SearchWidthWindow w;
    w.focusField();
    // The slide takes a moment and ends exactly at the editing width.
    EXPECT_LT(w.field().width(), 320);
    EXPECT_TRUE(testing::waitUntil([&] {
        w.settle();
        return w.field().width() == 320;
    }));
}

} // namespace
} // namespace glyphora
