// The quick-attach request over a real library: the popover starts from the
// tags the fonts carry and its change set is written to every font.

#include "qt/EventWaits.h"
#include "qt/TemporaryLibrary.h"
#include "library/MainStorage.h"
#include "library/TagStorage.h"
#include "sidebar/qt/QuickAttach.h"
#include "storage/TagRepo.h"
#include "sidebar/qt/SuggestionsController.h"
#include "sidebar/qt/TagAttachController.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "ui/qt/ConfirmViewController.h"
#include "ui/qt/Label.h"
#include "ui/qt/TextField.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace glyphora;

TEST(QuickAttach, WritesTheChangeSetToEveryFont)
{
    glyphora::testing::TemporaryLibrary library;
    std::vector<ManagedFont> fonts = library.fonts();
    ASSERT_GE(fonts.size(), 2u);
    fonts.resize(2);
    // The offered tags are stored ones, as the user's tags always are.
    TagRepo(library.storage()->store()->realm())
        .create({*TagStorage::storableTag(Tag::custom("Serif")), *TagStorage::storableTag(Tag::custom("Sans"))});
    QuickAttach attach(library.storage(), [] { return std::vector<Tag>{Tag::custom("Serif"), Tag::custom("Sans")}; });

    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // A first request replaced by a second ends without writing anything.
    attach.showTagAttach(fonts, window, QRect(10, 10, 100, 20));
    auto first = attach.current();
    ASSERT_TRUE(first && first->isShowing());
    QTest::keyClicks(&first->controller()->inputField(), QStringLiteral("sans"));
    QTest::keyClick(&first->controller()->inputField(), Qt::Key_Tab);
    attach.showTagAttach(fonts, window, QRect(10, 10, 100, 20));
    EXPECT_FALSE(first->isShowing());
    EXPECT_TRUE(QuickAttach::commonTags(fonts).empty());

    TagAttachController* editor = attach.current()->controller();
    EXPECT_TRUE(editor->state().isTargetingMultiple);
    EXPECT_EQ(editor->titleLabel().text(), QStringLiteral("Attach tags to 2 fonts"));
    QTest::keyClicks(&editor->inputField(), QStringLiteral("ser"));
    QTest::keyClick(&editor->inputField(), Qt::Key_Return);
    QTest::keyClick(&editor->inputField(), Qt::Key_Return);
    EXPECT_EQ(QuickAttach::commonTags(fonts), (TagSet{Tag::custom("Serif")}));

    // The next request starts from Serif; detaching it writes the inverse.
    attach.showTagAttach({fonts.front()}, window, QRect(10, 10, 100, 20));
    editor = attach.current()->controller();
    EXPECT_EQ(editor->state().originalTags, (TagSet{Tag::custom("Serif")}));
    EXPECT_EQ(editor->titleLabel().text(), QString::fromStdString("Attach tags to " + fonts.front().name));
    QTest::keyClick(&editor->inputField(), Qt::Key_Down);
    QTest::keyClick(&editor->inputField(), Qt::Key_Tab);
    ASSERT_NE(editor->detachConfirmation(), nullptr);
    editor->detachConfirmation()->confirmButton()->click();
    QTest::keyClick(&editor->inputField(), Qt::Key_Escape);
    EXPECT_TRUE(QuickAttach::commonTags({fonts.front()}).empty());
    EXPECT_EQ(QuickAttach::commonTags({fonts.back()}), (TagSet{Tag::custom("Serif")}));
}
