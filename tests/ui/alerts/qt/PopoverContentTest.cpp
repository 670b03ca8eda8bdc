#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/alerts/qt/NameViewController.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/controls/qt/Label.h"
#include "ui/controls/qt/TextField.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/PopoverView.h"

#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

struct AnchorWindow {
    QWidget window;
    QPushButton* anchor = new QPushButton(QStringLiteral("Tags"));
    AnchorWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(anchor);
        layout->addStretch(1);
        window.resize(420, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

// The popover's content, shown under the anchor; the frame owns it.
QFrame* showPopover(PopoverController& controller, AnchorWindow& where)
{
    controller.show(*where.anchor);
    QFrame* frame = controller.popover();
    EXPECT_NE(frame, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    return frame;
}

TEST(ConfirmViewController, AMessageMakesItAtLeast272WideAndReturnConfirms)
{
    AnchorWindow where;
    ConfirmViewController confirm;
    confirm.message = QStringLiteral("Remove the tag \"Clients\" from 12 fonts?");
    std::vector<bool> answers;
    confirm.onConfirm = [&](bool confirmed) { answers.push_back(confirmed); };
    PopoverController popover(confirm.view());
    QFrame* frame = showPopover(popover, where);
    EXPECT_GE(confirm.view()->width(), 272);
    ASSERT_NE(confirm.label(), nullptr);
    EXPECT_EQ(confirm.label()->textFormat(), Qt::PlainText);
    // The interface's regular label, and buttons padded 2 by 8.
    auto* label = dynamic_cast<Label*>(confirm.label());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->variant(), Label::Variant::regular);
    EXPECT_EQ(confirm.confirmButton()->padding(), (EdgeInsets{2, 8, 2, 8}));
    EXPECT_EQ(confirm.confirmButton()->text(), QStringLiteral("Continue"));
    EXPECT_EQ(confirm.cancelButton()->text(), QStringLiteral("Cancel"));
    // The buttons share the width on either side of the centre.
    EXPECT_NEAR(confirm.cancelButton()->width(), confirm.confirmButton()->width(), 1);
    EXPECT_LT(confirm.cancelButton()->x(), confirm.confirmButton()->x());
    glyphora::testing::saveShot(*frame, "popover-confirm");

    QTest::keyClick(confirm.cancelButton(), Qt::Key_Return);
    confirm.cancelButton()->click();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(ConfirmViewController, WithoutMessageTheButtonsStandAloneCloser)
{
    ConfirmViewController confirm;
    confirm.showMessage = false;
    confirm.showCancel = false;
    confirm.isWarning = true;
    std::unique_ptr<QWidget> view(confirm.view());
    EXPECT_EQ(confirm.label(), nullptr);
    EXPECT_EQ(confirm.cancelButton(), nullptr);
    EXPECT_EQ(confirm.style().spacing, 8);
    EXPECT_EQ(view->layout()->contentsMargins(), QMargins(8, 8, 8, 8));
    EXPECT_EQ(confirm.view()->color(), toQColor(Theme::current().PopoverBase));
    // Fields changed after the view was made show nothing new.
    confirm.message = QStringLiteral("Later");
    EXPECT_EQ(confirm.label(), nullptr);
}

TEST(ConfirmViewController, AWarningPaintsThePopoverInItsColour)
{
    AnchorWindow where;
    ConfirmViewController confirm;
    confirm.isWarning = true;
    confirm.message = QStringLiteral("Delete 3 tags?");
    PopoverController popover(confirm.view());
    QFrame* frame = showPopover(popover, where);
    const QColor secondary = toQColor(Theme::current().Secondary);
    EXPECT_EQ(confirm.view()->color(), secondary);
    // The frame's margin around the content takes the colour too.
    const QImage picture = frame->grab().toImage();
    EXPECT_EQ(picture.pixelColor(4, picture.height() / 2).rgb(), secondary.rgb());
}

TEST(NameViewController, TheFieldIs240By30InA256By46Popover)
{
    AnchorWindow where;
    NameViewController name;
    std::vector<QString> answers;
    name.onConfirm = [&](const QString& text) { answers.push_back(text); };
    name.textField()->setText(QStringLiteral("Clients"));
    // Not shown yet: focus() does nothing.
    name.focus();
    EXPECT_FALSE(name.textField()->hasFocus());

    PopoverController popover(name.view());
    QFrame* frame = showPopover(popover, where);
    EXPECT_EQ(name.view()->size(), QSize(256, 46));
    EXPECT_EQ(name.textField()->geometry(), QRect(8, 8, 240, 30));
    // The interface's field, with the tag mark before the name.
    ASSERT_TRUE(name.textField()->icon().has_value());
    EXPECT_FALSE(name.textField()->icon()->isNull());
    // The text begins after the mark.
    EXPECT_GT(name.textField()->insets().leading, name.textField()->iconFrame().right());
    frame->activateWindow();
    name.textField()->setCursorPosition(0);
    name.focus();
    ASSERT_TRUE(waitUntil([&] { return name.textField()->hasFocus(); }));
    EXPECT_EQ(name.textField()->cursorPosition(), 7);
    glyphora::testing::saveShot(*frame, "popover-name");

    QTest::keyClick(name.textField(), Qt::Key_Return);
    name.textField()->clear(false);
    QTest::keyClick(name.textField(), Qt::Key_Return);
    name.textField()->setText(QStringLiteral("  padded  "));
    QTest::keyClick(name.textField(), Qt::Key_Return);
    EXPECT_EQ(answers, (std::vector<QString>{QStringLiteral("Clients"), QString(), QStringLiteral("  padded  ")}));
}

} // namespace
