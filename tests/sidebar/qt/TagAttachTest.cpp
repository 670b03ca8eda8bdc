// The quick-attach popover driven by keys and clicks: toggling, attaching,
// detaching after the confirmation, applying, and the change sets its
// completion handlers receive however the edit ends.

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "sidebar/qt/TokenSuggestion.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/controls/qt/Label.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/controls/qt/TextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

Tag quickTag(const char* name) { return Tag::custom(name); }
Tag quickNot(const char* name) { return Tag::inverse(Tag::custom(name)); }

std::vector<std::string> tokenIds(const SuggestionsController& list)
{
    std::vector<std::string> ids;
    for (TokenSuggestion* token : list.suggestions())
        ids.push_back(static_cast<TagSuggestion*>(token)->attachedObject().id());
    return ids;
}

// A window with a list of font rows; the popover opens for one font that
// carries Serif and Display.
struct QuickAttachFixture {
    QWidget window;
    QListWidget* rows = new QListWidget;
    std::shared_ptr<TagAttachPopoverController> popover = std::make_shared<TagAttachPopoverController>();
    std::vector<TagSet> completions;

    QuickAttachFixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(rows);
        for (int i = 0; i < 60; ++i)
            rows->addItem(QStringLiteral("Font %1").arg(i));
        window.resize(360, 300);
        window.show();
        // What earlier windows left behind (their deactivation, which closes
        // every popup) is handled before this popover opens.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));

        TagAttachController& editor = *popover->controller();
        editor.setName("Gelasio Bold");
        editor.state().availableTags = {quickTag("Observer"), quickTag("Display"), quickTag("Sans Serif"),
                                        quickTag("Old/Serif"), quickTag("Serif")};
        editor.state().originalTags = {quickTag("Serif"), quickTag("Display")};
        editor.state().attachedTags = editor.state().originalTags;
        popover->completionHandlers.push_back([this](const TagSet& changes) { completions.push_back(changes); });
    }

    void show()
    {
        popover->show(rows->visualItemRect(rows->item(0)), *rows->viewport(), PopoverEdge::bottom);
        QApplication::processEvents();
        ASSERT_TRUE(popover->isShowing());
    }
    TagAttachController& editor() { return *popover->controller(); }
    TextField& field() { return editor().inputField(); }
    void type(const char* text) { QTest::keyClicks(&field(), QString::fromUtf8(text)); }
    void key(Qt::Key key) { QTest::keyClick(&field(), key); }
    // The confirmation beside the selected token, answered yes or dismissed.
    void answerDetach(bool confirm)
    {
        ConfirmViewController* confirmation = editor().detachConfirmation();
        ASSERT_NE(confirmation, nullptr);
        if (confirm)
            QTest::mouseClick(confirmation->confirmButton(), Qt::LeftButton);
        else
            QTest::keyClick(confirmation->confirmButton(), Qt::Key_Escape);
        QApplication::processEvents();
    }
    bool closed() const { return !popover->frame() || !popover->frame()->isVisible(); }
};

} // namespace

TEST(TagAttachController, KeysToggleAttachAndApply)
{
    struct Case {
        const char* name;
        std::function<void(QuickAttachFixture&)> act;
        TagSet attached;                        // the desired state afterwards
        const char* fieldText;                  // the field afterwards, when still open
        std::vector<std::string> tokens;        // the list afterwards, when still open
        std::vector<TagSet> completions;        // what the handlers heard
    };
    const TagSet original{quickTag("Serif"), quickTag("Display")};
    const Case cases[] = {
        {"Tab attaches the first match and keeps the text",
         [](auto& f) { f.type("sans"); f.key(Qt::Key_Tab); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Sans Serif")}, "sans", {"Sans Serif"}, {}},
        {"Return attaches and clears: the attached tags are listed",
         [](auto& f) { f.type("sans"); f.key(Qt::Key_Return); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Sans Serif")}, "", {"Display", "Sans Serif", "Serif"}, {}},
        {"Return twice applies the new tag",
         [](auto& f) { f.type("sans"); f.key(Qt::Key_Return); f.key(Qt::Key_Return); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Sans Serif")}, nullptr, {}, {{quickTag("Sans Serif")}}},
        {"Down moves to the next match before Tab",
         [](auto& f) { f.type("ser"); f.key(Qt::Key_Down); f.key(Qt::Key_Tab); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Old/Serif")}, "ser",
         {"Serif", "Old/Serif", "Sans Serif", "Observer"}, {}},
        {"Tab on an attached tag detaches it once confirmed",
         [](auto& f) { f.key(Qt::Key_Down); f.key(Qt::Key_Tab); f.answerDetach(true); },
         {quickTag("Serif"), quickNot("Display")}, "", {"Serif"}, {}},
        {"a dismissed confirmation leaves the tag attached",
         [](auto& f) {
             f.key(Qt::Key_Down); f.key(Qt::Key_Tab); f.answerDetach(false);
             EXPECT_TRUE(f.editor().suggestions().selected()->isHighlighted());
         },
         original, "", {"Display", "Serif"}, {}},
        {"Backspace on the empty field toggles the selected tag",
         [](auto& f) { f.key(Qt::Key_Up); f.key(Qt::Key_Backspace); f.answerDetach(true); },
         {quickTag("Display"), quickNot("Serif")}, "", {"Display"}, {}},
        {"Backspace with text deletes a character and toggles nothing",
         [](auto& f) { f.type("se"); f.key(Qt::Key_Backspace); EXPECT_EQ(f.editor().detachConfirmation(), nullptr); },
         original, "s", {"Serif", "Sans Serif", "Old/Serif", "Display", "Observer"}, {}},
        {"Tab without a selection leaves the popover, as Tab does elsewhere, which applies nothing",
         [](auto& f) { f.key(Qt::Key_Tab); EXPECT_EQ(f.editor().detachConfirmation(), nullptr); },
         original, nullptr, {}, {TagSet{}}},
        {"Return with text that matches nothing does nothing",
         [](auto& f) { f.type("zz"); f.key(Qt::Key_Return); }, original, "zz", {}, {}},
        {"Escape with text clears without applying",
         [](auto& f) { f.type("sans"); f.key(Qt::Key_Tab); f.key(Qt::Key_Escape); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Sans Serif")}, "", {"Display", "Sans Serif", "Serif"}, {}},
        {"a second Escape applies",
         [](auto& f) { f.type("sans"); f.key(Qt::Key_Tab); f.key(Qt::Key_Escape); f.key(Qt::Key_Escape); },
         {quickTag("Serif"), quickTag("Display"), quickTag("Sans Serif")}, nullptr, {}, {{quickTag("Sans Serif")}}},
        {"Escape without changes applies an empty set",
         [](auto& f) { f.key(Qt::Key_Escape); }, original, nullptr, {}, {TagSet{}}},
        {"spaces are text: Return attaches the first attached tag again and clears",
         [](auto& f) { f.type("  "); f.key(Qt::Key_Return); }, original, "", {"Display", "Serif"}, {}},
        {"a new tag attached then detached is applied as its inverse",
         [](auto& f) {
             f.type("sans"); f.key(Qt::Key_Tab); f.key(Qt::Key_Tab); f.answerDetach(true);
             f.field().clear(true); f.key(Qt::Key_Return);
         },
         {quickTag("Serif"), quickTag("Display"), quickNot("Sans Serif")}, nullptr, {}, {{quickNot("Sans Serif")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickAttachFixture f;
        f.show();
        c.act(f);
        EXPECT_EQ(f.completions, c.completions);
        if (!c.fieldText) {
            EXPECT_TRUE(waitUntil([&] { return f.closed(); }));
            continue;
        }
        ASSERT_FALSE(f.closed());
        EXPECT_EQ(f.editor().state().attachedTags, c.attached);
        EXPECT_EQ(f.field().text().toStdString(), c.fieldText);
        EXPECT_EQ(tokenIds(f.editor().suggestions()), c.tokens);
        // Highlighted tokens are exactly the attached ones.
        for (TokenSuggestion* token : f.editor().suggestions().suggestions())
            EXPECT_EQ(token->isHighlighted(),
                      f.editor().state().isAttached(static_cast<TagSuggestion*>(token)->attachedObject()));
    }
}

TEST(TagAttachController, InfoStripAndTitle)
{
    QuickAttachFixture f;
    f.show();
    EXPECT_EQ(f.editor().titleLabel().text(), QStringLiteral("Attach tags to Gelasio Bold"));
    EXPECT_EQ(f.editor().titleLabel().textFormat(), Qt::PlainText);
    EXPECT_EQ(f.editor().infoLabel().text(), QStringLiteral("Type to start searching."));
    f.type("ser");
    EXPECT_EQ(f.editor().infoLabel().text(), QStringLiteral("Press Tab to toggle, Enter to attach."));
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.editor().infoLabel().text(), QStringLiteral("Press Tab to detach."));
    // Detaching both tags of the one font empties the list.
    f.key(Qt::Key_Tab);
    glyphora::testing::saveShot(*f.popover->frame(), QStringLiteral("quick-attach-detach"));
    f.answerDetach(true);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Tab);
    f.answerDetach(true);
    EXPECT_TRUE(f.editor().suggestions().suggestions().empty());
    EXPECT_EQ(f.editor().infoLabel().text(), QStringLiteral("No tags attached.\nPress Enter or Esc to apply changes."));
    EXPECT_TRUE(f.editor().suggestions().emptyMessageLabel().text().isEmpty());
    f.type("zz");
    EXPECT_EQ(f.editor().infoLabel().text(), QStringLiteral("No tags found."));
}

TEST(TagAttachPopoverController, EveryEndCallsTheHandlersOnce)
{
    struct Case {
        const char* name;
        std::function<void(QuickAttachFixture&)> end;
        std::vector<TagSet> expected;
    };
    const Case cases[] = {
        // Two new tags and one of the font's detached: the whole change set.
        {"a click outside applies the changes",
         [](auto& f) {
             QTest::mouseClick(f.popover->frame(), Qt::LeftButton, {}, QPoint(-20, -20));
         },
         {{quickTag("Sans Serif"), quickTag("Observer"), quickNot("Display")}}},
        {"Escape on the empty field applies the same",
         [](auto& f) { f.key(Qt::Key_Escape); },
         {{quickTag("Sans Serif"), quickTag("Observer"), quickNot("Display")}}},
        {"close() while showing: an empty set", [](auto& f) { f.popover->close(); f.popover->close(); }, {TagSet{}}},
        {"a newer quick attach replaces it: an empty set",
         [](auto& f) {
             TagAttachPopoverController newer;
             newer.controller();
             newer.show(QRect(0, 0, 10, 10), *f.rows->viewport(), PopoverEdge::bottom);
             EXPECT_TRUE(newer.isShowing());
         },
         {TagSet{}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QuickAttachFixture f;
        int secondHandler = 0;
        f.popover->completionHandlers.push_back([&](const TagSet&) { ++secondHandler; });
        f.show();
        f.type("sans");
        f.key(Qt::Key_Return);
        f.type("obs");
        f.key(Qt::Key_Return);
        f.key(Qt::Key_Down);
        f.key(Qt::Key_Tab);
        f.answerDetach(true);
        ASSERT_TRUE(f.completions.empty());
        c.end(f);
        QApplication::processEvents();
        EXPECT_EQ(f.completions, c.expected);
        EXPECT_EQ(secondHandler, 1);
        EXPECT_FALSE(f.popover->isShowing());
        EXPECT_TRUE(waitUntil([&] { return f.closed(); }));
    }
}

TEST(TagAttachPopoverController, CloseBeforeShowingCallsNothing)
{
    QuickAttachFixture f;
    f.popover->close();
    f.popover.reset();
    EXPECT_TRUE(f.completions.empty());

    // A view outside a shown window: not shown, so the edit ends at once, empty.
    QWidget hidden;
    TagAttachPopoverController unseen;
    int calls = 0;
    unseen.completionHandlers.push_back([&](const TagSet& changes) {
        ++calls;
        EXPECT_TRUE(changes.empty());
    });
    unseen.controller();
    unseen.show(QRect(0, 0, 10, 10), hidden, PopoverEdge::bottom);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(unseen.isShowing());
}

TEST(TagAttachPopoverController, AnchorsOnTheVisiblePartOfARow)
{
    QuickAttachFixture f;
    QWidget& viewport = *f.rows->viewport();
    const QRect visible = TagAttachPopoverController::visibleRect(viewport);
    ASSERT_EQ(visible, viewport.rect());

    f.rows->scrollToItem(f.rows->item(40), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const QRect above = f.rows->visualItemRect(f.rows->item(2)); // scrolled away upwards
    ASSERT_LT(above.bottom(), 0);
    f.popover->show(above, viewport, PopoverEdge::bottom);
    ASSERT_TRUE(f.popover->isShowing());
    EXPECT_EQ(f.popover->positioningRect(), above);
    EXPECT_EQ(f.popover->anchorRect(), QRect(above.x() - 1, -1, above.width() + 2, 2));
    // The frame hangs under the strip, inside the window's screen.
    EXPECT_EQ(f.popover->frame()->geometry().top(), viewport.mapToGlobal(QPoint(0, 1)).y() + 1);
    glyphora::testing::saveShot(*f.popover->frame(), QStringLiteral("quick-attach-attached"));

    // Typing shows the matches.
    f.type("ser");
    glyphora::testing::saveShot(*f.popover->frame(), QStringLiteral("quick-attach-matches"));
    EXPECT_EQ(tokenIds(f.editor().suggestions()),
              (std::vector<std::string>{"Serif", "Old/Serif", "Sans Serif", "Observer"}));
}
