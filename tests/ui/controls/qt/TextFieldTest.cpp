#include "ControlTestSupport.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/controls/qt/TextField.h"
#include "ui/controls/qt/TextView.h"
#include "ui/theme/qt/TintedImages.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::saveShot;
using glyphora::testing::waitUntil;

namespace {

QImage fieldIcon(int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    return image;
}

// A window with a field and a second focusable widget, shown and active.
struct FieldWindow {
    QWidget window;
    TextField* field;
    QPushButton* other;

    FieldWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        field = new TextField(2, 6);
        other = new QPushButton(QStringLiteral("Other"));
        other->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // The window gives the field the focus when it opens; start elsewhere.
        other->setFocus();
        EXPECT_TRUE(glyphora::testing::waitUntil([this] { return other->hasFocus(); }));
    }
};

} // namespace

TEST(TextField, IconAndClearButtonGeometry)
{
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        Qt::LayoutDirection direction;
        QRect button;
        QRect icon;
    };
    const Case cases[] = {
        {"left-aligned", Qt::AlignLeft, Qt::LeftToRight, QRect(182, 3, 18, 16), QRect(6, 3, 16, 16)},
        {"right-aligned", Qt::AlignRight | Qt::AlignAbsolute, Qt::LeftToRight, QRect(0, 3, 18, 16),
         QRect(178, 3, 16, 16)},
        {"natural, right to left", Qt::AlignLeft, Qt::RightToLeft, QRect(0, 3, 18, 16), QRect(178, 3, 16, 16)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextField field;
        field.setLayoutDirection(c.direction);
        field.setAlignment(c.alignment | Qt::AlignVCenter);
        field.resize(200, 22);
        field.setIcon(fieldIcon());
        EXPECT_EQ(field.insets().leading, 26);
        EXPECT_EQ(field.iconFrame(), c.icon);
        field.setClearable(true);
        field.setText(QStringLiteral("Serif"));
        ASSERT_TRUE(field.clearButton());
        EXPECT_TRUE(field.clearButton()->isVisibleTo(&field));
        EXPECT_EQ(field.clearButton()->geometry(), c.button);
        EXPECT_EQ(field.insets().trailing, 18);
        // The text keeps clear of the icon and the button on their sides.
        const QMargins margins = field.textMargins();
        const bool startsLeft = field.startsOnLeft();
        EXPECT_EQ(startsLeft ? margins.left() : margins.right(), 26);
        EXPECT_EQ(startsLeft ? margins.right() : margins.left(), 18);

        field.clear(false);
        EXPECT_FALSE(field.clearButton()->isVisibleTo(&field));
        EXPECT_EQ(field.insets().trailing, field.textPadding());
    }
}

TEST(TextField, RemovingTheIconGivesTheTextItsRoomBack)
{
    TextField field;
    field.setIcon(fieldIcon(20));
    EXPECT_EQ(field.insets().leading, 6 + 20 + 6 - 2);
    field.setIcon(std::nullopt);
    EXPECT_EQ(field.insets().leading, 6);
    EXPECT_TRUE(field.iconFrame().isNull());
}

TEST(TextField, ClearButtonShowsFromTheNextChangeOfTheText)
{
    TextField field;
    field.resize(200, 22);
    field.setText(QStringLiteral("already here"));
    field.setClearable(true);
    EXPECT_FALSE(field.clearButton()->isVisibleTo(&field));
    EXPECT_EQ(field.insets().trailing, 6);
    field.setText(QStringLiteral("already here!"));
    EXPECT_TRUE(field.clearButton()->isVisibleTo(&field));

    field.setClearable(false);
    EXPECT_EQ(field.clearButton(), nullptr);
    EXPECT_EQ(field.insets().trailing, 6);
}

TEST(TextField, ClearingByButtonIsHeardAsTypingAndByProgramIsSilent)
{
    FieldWindow w;
    w.field->resize(200, 22);
    w.field->setClearable(true);
    w.field->setText(QStringLiteral("x"));
    QSignalSpy edited(w.field, &QLineEdit::textEdited);
    w.field->clear(false);
    EXPECT_EQ(edited.count(), 0);
    EXPECT_TRUE(w.field->text().isEmpty());

    w.field->setText(QStringLiteral("y"));
    ASSERT_TRUE(w.field->clearButton()->isVisible());
    QTest::mouseClick(w.field->clearButton(), Qt::LeftButton);
    EXPECT_TRUE(w.field->text().isEmpty());
    EXPECT_EQ(edited.count(), 1);
    EXPECT_FALSE(w.field->clearButton()->isVisible());
}

TEST(TextField, FocusKeyMustMatchExactly)
{
    FieldWindow w;
    w.field->setFocusKey(QKeySequence(Qt::CTRL | Qt::Key_F));
    int focused = 0;
    w.field->onBecomeFirstResponder = [&] { ++focused; };
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool focuses;
    };
    const Case cases[] = {
        {"Ctrl+Shift+F", Qt::ControlModifier | Qt::ShiftModifier, false},
        {"F alone", Qt::NoModifier, false},
        {"Ctrl+F", Qt::ControlModifier, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.other->setFocus();
        ASSERT_TRUE(waitUntil([&] { return w.other->hasFocus(); }));
        focused = 0;
        QTest::keyClick(w.other, Qt::Key_F, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(w.field->hasFocus(), c.focuses);
        EXPECT_EQ(focused, c.focuses ? 1 : 0);
    }
}

TEST(TextField, ArrowKeysMoveInTheTextWhileItHasTheFocus)
{
    FieldWindow w;
    auto* action = new QAction(&w.window);
    action->setShortcut(QKeySequence(Qt::Key_Up));
    action->setShortcutContext(Qt::WindowShortcut);
    w.window.addAction(action);
    int fired = 0;
    QObject::connect(action, &QAction::triggered, [&] { ++fired; });

    w.field->setText(QStringLiteral("abc"));
    w.field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w.field->hasFocus(); }));
    QTest::keyClick(w.field, Qt::Key_Up);
    EXPECT_EQ(fired, 0);
    w.field->setCursorPosition(3);
    QTest::keyClick(w.field, Qt::Key_Left);
    EXPECT_EQ(w.field->cursorPosition(), 2);

    w.other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w.other->hasFocus(); }));
    QTest::keyClick(w.other, Qt::Key_Up);
    EXPECT_EQ(fired, 1);
}

TEST(TextField, BorderIsPrimaryWhileFocusedAndCallbacksRun)
{
    FieldWindow w;
    int became = 0;
    int resigned = 0;
    w.field->onBecomeFirstResponder = [&] { ++became; };
    w.field->onResignFirstResponder = [&] { ++resigned; };
    EXPECT_EQ(w.field->currentBorderColor(), toQColor(Theme::day().Interface));
    w.field->setBorderColor(QColor(1, 2, 3));
    EXPECT_EQ(w.field->currentBorderColor(), QColor(1, 2, 3));

    w.field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w.field->hasFocus(); }));
    EXPECT_EQ(became, 1);
    EXPECT_EQ(w.field->currentBorderColor(), toQColor(Theme::day().Primary));
    const QImage image = paintedOver(*w.field);
    EXPECT_GT(pixelsOfColor(image, QRect(0, image.height() / 2, 2, 1), toQColor(Theme::day().Primary), 40), 0);

    w.other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return w.other->hasFocus(); }));
    EXPECT_EQ(resigned, 1);
    EXPECT_EQ(w.field->currentBorderColor(), QColor(1, 2, 3));
}

TEST(TextField, TextsShowAsTyped)
{
    TextField field;
    const QString typed = QStringLiteral("<img src=\"x\"> <b>Name</b>");
    field.setText(typed);
    EXPECT_EQ(field.displayText(), typed);
}

TEST(TextView, PlaceholderWhileEmptyAndFocusCallbacks)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new TextView;
    auto* other = new QPushButton(QStringLiteral("Other"));
    other->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(view);
    layout->addWidget(other);
    view->setPlaceholderText(QStringLiteral("Notes"));
    int became = 0;
    int resigned = 0;
    view->onBecomeFirstResponder = [&] { ++became; };
    view->onResignFirstResponder = [&] { ++resigned; };
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    became = 0;
    resigned = 0;

    // Ink: pixels that are not the white background. The same view without
    // a placeholder paints the baseline (its frame).
    const QRect textArea(0, 0, 80, 24);
    auto ink = [&] { return textArea.width() * textArea.height() - pixelsOfColor(paintedOver(*view), textArea, Qt::white, 10); };
    const int withPlaceholder = ink();
    view->setPlaceholderText(QString());
    const int baseline = ink();
    view->setPlaceholderText(QStringLiteral("Notes"));
    EXPECT_GT(withPlaceholder, baseline + 10);
    view->setPlainText(QStringLiteral("    "));
    EXPECT_EQ(ink(), baseline);
    view->clear();

    view->setFocus();
    ASSERT_TRUE(waitUntil([&] { return view->hasFocus(); }));
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    EXPECT_EQ(became, 1);
    EXPECT_EQ(resigned, 1);
}

TEST(TextField, ShotsInDayNightAndRightToLeft)
{
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("TextField"))) {
        ThemeInForce theme(*shot.theme);
        QWidget column;
        column.setLayoutDirection(shot.direction);
        column.setAutoFillBackground(true);
        column.resize(240, 120);
        auto* layout = new QVBoxLayout(&column);
        auto* search = new TextField;
        search->setIcon(tintedImage(clearTemplateImage(14), toQColor(Theme::current().Action)));
        search->setClearable(true);
        search->setText(QStringLiteral("Search text"));
        search->setText(QStringLiteral("Search text!"));
        search->setMinimumHeight(24);
        auto* plain = new TextField;
        plain->setPlaceholderText(QStringLiteral("Placeholder"));
        plain->setMinimumHeight(24);
        auto* view = new TextView;
        view->setPlaceholderText(QStringLiteral("Notes"));
        layout->addWidget(search);
        layout->addWidget(plain);
        layout->addWidget(view);
        column.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&column));
        saveShot(column, shot.name);
    }
}
