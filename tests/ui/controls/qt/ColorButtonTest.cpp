#include "ControlTestSupport.h"
#include "foundation/Preferences.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/TintedImages.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTest>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::saveShot;
using glyphora::testing::waitUntil;

namespace {

QImage solidButtonImage(const QColor& color, int size = 16)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A mouse event with explicit global position and buttons, sent straight to the button.
void sendButtonMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, QPointF local,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, widget.mapToGlobal(local), button == Qt::NoButton ? Qt::NoButton : button, held,
                      modifiers);
    QApplication::sendEvent(&widget, &event);
}

void moveButtonMouse(QWidget& widget, QPointF local)
{
    QMouseEvent event(QEvent::MouseMove, local, widget.mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

struct PressRecorder {
    int clicks = 0;
    int alternates = 0;
    void attach(ColorButton& button)
    {
        QObject::connect(&button, &QAbstractButton::clicked, [this] { ++clicks; });
        button.alternateAction = [this] { ++alternates; };
    }
};

class LongPressDelay {
public:
    explicit LongPressDelay(double seconds)
        : previous_(Preferences::shared().doubleValue(Preferences::longPressDelay()))
    {
        Preferences::shared().set(seconds, Preferences::longPressDelay());
    }
    ~LongPressDelay() { Preferences::shared().set(previous_, Preferences::longPressDelay()); }

private:
    double previous_;
};

} // namespace

TEST(ColorButton, ColoursFollowTheStatusAndTheOnState)
{
    const Theme& day = Theme::day();
    const QColor mine(12, 34, 56);
    const QColor minePressed(200, 10, 10);
    const QColor minePressedActive(10, 200, 10);
    const QColor mineActive(10, 10, 200);
    struct Case {
        const char* name;
        bool setColours;
        bool checked;
        bool down;
        bool enabled;
        ButtonStatus status;
        QColor title;
    };
    const Case cases[] = {
        {"fresh", false, false, false, true, ButtonStatus::normal, toQColor(day.Action)},
        {"fresh, pressed", false, false, true, true, ButtonStatus::pressed, toQColor(day.ActionPressed)},
        {"fresh, on", false, true, false, true, ButtonStatus::active, toQColor(day.Primary)},
        {"set, normal", true, false, false, true, ButtonStatus::normal, mine},
        {"set, pressed", true, false, true, true, ButtonStatus::pressed, minePressed},
        {"set, pressed while on", true, true, true, true, ButtonStatus::pressed, minePressedActive},
        {"set, on", true, true, false, true, ButtonStatus::active, mineActive},
        {"set, disabled", true, true, false, false, ButtonStatus::disabled, ColorButton::disabledTextColor()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColorButton button;
        button.setCheckable(true);
        if (c.setColours) {
            button.setNormalColor(mine);
            button.setPressedColor(minePressed);
            button.setPressedActiveColor(minePressedActive);
            button.setActiveColor(mineActive);
        }
        button.setChecked(c.checked);
        button.setDown(c.down);
        button.setEnabled(c.enabled);
        EXPECT_EQ(button.status(), c.status);
        EXPECT_EQ(button.currentColor(), c.title);
    }
}

TEST(ColorButton, BorderFillAndImagePerStatus)
{
    ColorButton button;
    button.setCheckable(true);
    button.setBordered(true);
    ButtonStateValues<QColor> fills;
    fills.normal = QColor(1, 1, 1);
    fills.pressed = QColor(2, 2, 2);
    fills.active = QColor(4, 4, 4);
    button.setFillColors(fills);
    ButtonStateValues<QImage> images;
    images.normal = solidButtonImage(Qt::red);
    images.active = solidButtonImage(Qt::blue);
    button.setImages(images);

    EXPECT_EQ(button.currentBorderColor(), toQColor(Theme::day().Interface));
    EXPECT_EQ(button.currentFillColor(), QColor(1, 1, 1));
    EXPECT_EQ(button.shownImage().pixelColor(0, 0), QColor(Qt::red));

    button.setStatus(ButtonStatus::active);
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.currentBorderColor(), toQColor(Theme::day().Primary));
    EXPECT_EQ(button.currentFillColor(), QColor(4, 4, 4));
    EXPECT_EQ(button.shownImage().pixelColor(0, 0), QColor(Qt::blue));

    // Pressed while on: no pressed-active fill, so the active one; no
    // pressed-active image, so the image shown last stays.
    button.setStatus(ButtonStatus::pressed);
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(button.status(), ButtonStatus::pressed);
    EXPECT_EQ(button.currentFillColor(), QColor(4, 4, 4));
    EXPECT_EQ(button.shownImage().pixelColor(0, 0), QColor(Qt::blue));

    button.setStatus(ButtonStatus::disabled);
    EXPECT_FALSE(button.isChecked());
    EXPECT_EQ(button.currentFillColor(), QColor(1, 1, 1));
    EXPECT_EQ(button.currentColor(), ColorButton::disabledTextColor());
    EXPECT_EQ(button.currentBorderColor(), ColorButton::disabledTextColor());

    // A button that is not checkable keeps its on state itself.
    ColorButton plain;
    plain.setStatus(ButtonStatus::active);
    EXPECT_EQ(plain.status(), ButtonStatus::active);
    plain.setStatus(ButtonStatus::normal);
    EXPECT_EQ(plain.status(), ButtonStatus::normal);
}

TEST(ColorButton, TemplateImagesAreTintedFromOneSharedCache)
{
    resetTintedImagesForTesting();
    const QImage shape = clearTemplateImage(16);
    ColorButton first;
    ColorButton second;
    first.setImage(shape, true);
    second.setImage(shape, true);
    const QImage a = first.shownImage();
    const QImage b = second.shownImage();
    EXPECT_EQ(tintedImagesMadeForTesting(), 1);
    // The tint is the state's colour where the shape is opaque.
    const QColor centre = a.pixelColor(1, 8);
    EXPECT_TRUE(sameColor(centre, toQColor(Theme::day().Action), 3)) << centre.name().toStdString();
    EXPECT_EQ(a, b);

    first.setDisabledImageColor(QColor(255, 0, 255));
    first.setEnabled(false);
    EXPECT_TRUE(sameColor(first.shownImage().pixelColor(1, 8), QColor(255, 0, 255), 3));
    EXPECT_EQ(tintedImagesMadeForTesting(), 2);

    // A plain image is shown as it is.
    ColorButton plain;
    plain.setImage(solidButtonImage(Qt::green));
    EXPECT_FALSE(plain.templateImage());
    EXPECT_EQ(plain.shownImage().pixelColor(3, 3), QColor(Qt::green));
}

TEST(ColorButton, IntrinsicSizeAddsPaddingAndRoomForAnImageAlone)
{
    ColorButton imageOnly;
    imageOnly.setImage(solidButtonImage(Qt::black, 16));
    EXPECT_EQ(imageOnly.sizeHint(), QSize(16 + 8 + 8 + 6, 16 + 2 + 2 + 8));

    ColorButton titled;
    titled.setText(QStringLiteral("Title"));
    const QFontMetricsF metrics(titled.font());
    EXPECT_EQ(titled.sizeHint().width(), int(std::ceil(metrics.horizontalAdvance(QStringLiteral("Title")))) + 16);

    imageOnly.setImagePosition(ColorButton::ImagePosition::trailing);
    EXPECT_EQ(imageOnly.sizeHint().width(), 16 + 16);
}

TEST(ColorButton, SettingTheSameColourRequestsNoRepaint)
{
    struct Counting final : ColorButton {
        int paints = 0;
        void paintEvent(QPaintEvent* event) override
        {
            ++paints;
            ColorButton::paintEvent(event);
        }
    } button;
    button.setText(QStringLiteral("Same"));
    button.setNormalColor(QColor(1, 2, 3));
    button.resize(button.sizeHint());
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));
    QApplication::processEvents();
    const int before = button.paints;
    button.setNormalColor(QColor(1, 2, 3));
    QApplication::processEvents();
    EXPECT_EQ(button.paints, before);
    button.setNormalColor(QColor(3, 2, 1));
    EXPECT_TRUE(waitUntil([&] { return button.paints > before; }));
}

TEST(ColorButton, PressesThatTurnIntoTheAlternateAction)
{
    struct Case {
        const char* name;
        double delay;       // the long-press delay, in seconds
        double move;        // pointer movement during the press, in pixels
        int waitMs;         // held this long before release
        bool hasAlternate;
        int clicks;
        int alternates;
    };
    const Case cases[] = {
        {"quick click", 10, 0, 0, true, 1, 0},
        {"held past the delay", 0.05, 0, 300, true, 0, 1},
        {"moved 3", 10, 3, 0, true, 1, 0},
        {"moved 4", 10, 4, 0, true, 0, 1},
        {"held, no alternate action", 0.05, 0, 300, false, 1, 0},
        {"moved 4, no alternate action", 10, 4, 0, false, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LongPressDelay delay(c.delay);
        QWidget window;
        auto* button = new ColorButton(&window);
        button->setText(QStringLiteral("Press"));
        button->setGeometry(10, 10, 80, 30);
        PressRecorder recorder;
        recorder.attach(*button);
        if (!c.hasAlternate)
            button->alternateAction = nullptr;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        sendButtonMouse(*button, QEvent::MouseButtonPress, Qt::LeftButton, {20, 15});
        if (c.move > 0)
            moveButtonMouse(*button, {20 + c.move, 15});
        if (c.waitMs > 0)
            QTest::qWait(c.waitMs);
        // After the alternate action, the pointer may wander: the press is over.
        if (recorder.alternates > 0) {
            EXPECT_FALSE(button->isDown());
            moveButtonMouse(*button, {22, 16});
            EXPECT_FALSE(button->isDown());
        }
        sendButtonMouse(*button, QEvent::MouseButtonRelease, Qt::LeftButton, {20 + c.move, 15});
        QApplication::processEvents();
        EXPECT_EQ(recorder.clicks, c.clicks);
        EXPECT_EQ(recorder.alternates, c.alternates);
        EXPECT_FALSE(button->isDown());
    }
}

TEST(ColorButton, RightClickFiresTheAlternateActionAndCtrlClickIsAClick)
{
    LongPressDelay delay(10);
    ColorButton button;
    button.setText(QStringLiteral("Right"));
    button.resize(80, 30);
    PressRecorder recorder;
    recorder.attach(button);

    sendButtonMouse(button, QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
    sendButtonMouse(button, QEvent::MouseButtonRelease, Qt::RightButton, {10, 10});
    EXPECT_EQ(recorder.alternates, 1);
    EXPECT_EQ(recorder.clicks, 0);

    // Ctrl is the command key here, not a second mouse button.
    sendButtonMouse(button, QEvent::MouseButtonPress, Qt::LeftButton, {10, 10}, Qt::ControlModifier);
    sendButtonMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, {10, 10}, Qt::ControlModifier);
    EXPECT_EQ(recorder.alternates, 1);
    EXPECT_EQ(recorder.clicks, 1);

    button.alternateAction = nullptr;
    sendButtonMouse(button, QEvent::MouseButtonPress, Qt::RightButton, {10, 10});
    sendButtonMouse(button, QEvent::MouseButtonRelease, Qt::RightButton, {10, 10});
    EXPECT_EQ(recorder.clicks, 1);
}

TEST(ColorButton, RightClickOpensNoContextMenuAbove)
{
    struct MenuCountingParent final : QWidget {
        int menus = 0;
        void contextMenuEvent(QContextMenuEvent* event) override
        {
            ++menus;
            event->accept();
        }
    } parent;
    auto* button = new ColorButton(&parent);
    button->setText(QStringLiteral("Badge"));
    button->setGeometry(5, 5, 80, 30);
    auto* bare = new QWidget(&parent);
    bare->setGeometry(5, 40, 80, 30);
    int alternates = 0;
    button->alternateAction = [&] { ++alternates; };
    parent.resize(100, 80);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // A plain child hands the menu request of a right click up to its
    // parent; the button keeps it.
    auto requestMenu = [](QWidget* widget) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(3, 3), widget->mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(widget, &event);
    };
    requestMenu(bare);
    const int menusFromBare = parent.menus;
    QTest::mouseClick(button, Qt::RightButton);
    requestMenu(button);
    EXPECT_EQ(alternates, 1);
    EXPECT_EQ(parent.menus, menusFromBare);
    EXPECT_GT(menusFromBare, 0);
}

TEST(ColorButton, LongPressOnAnOnButtonKeepsItOn)
{
    LongPressDelay delay(0.02);
    ColorButton button;
    button.setCheckable(true);
    button.setChecked(true);
    button.resize(60, 24);
    PressRecorder recorder;
    recorder.attach(button);
    sendButtonMouse(button, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    ASSERT_TRUE(waitUntil([&] { return recorder.alternates == 1; }));
    EXPECT_EQ(button.status(), ButtonStatus::active);
    sendButtonMouse(button, QEvent::MouseButtonRelease, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(button.isChecked());
    EXPECT_EQ(recorder.clicks, 0);
}

TEST(ColorButton, AttentionFlashesACopyAboveTheButton)
{
    ReducedMotionInForce reduced;
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        QWidget window;
        window.setLayoutDirection(direction);
        auto* button = new ColorButton(&window);
        button->setText(QStringLiteral("12"));
        button->setGeometry(10, 10, 120, 30);
        auto* child = new QWidget(button);
        child->setGeometry(0, 0, 5, 5);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        button->showAttention(std::nullopt, QColor(255, 0, 0));
        QPointer<ColorButton> first = button->attentionCopy();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->objectName(), QStringLiteral("attentionView"));
        EXPECT_EQ(first->colors().normal, QColor(255, 0, 0));
        EXPECT_EQ(first->fillColors().normal, toQColor(Theme::day().Base));
        EXPECT_EQ(first->text(), QStringLiteral("12"));
        const int expectedX = direction == Qt::LeftToRight ? 0 : 120 - first->width();
        EXPECT_EQ(first->pos(), QPoint(expectedX, 0));
        // It stays above children added later.
        auto* later = new QWidget(button);
        later->show();
        EXPECT_EQ(button->children().last(), first.data());

        button->showAttention(true, QColor(0, 0, 255));
        QPointer<ColorButton> second = button->attentionCopy();
        EXPECT_NE(second, first);
        // Each copy removes itself after 0.9 s and its fade.
        EXPECT_TRUE(waitUntil([&] { return !first && !second; }, std::chrono::milliseconds(3000)));
    }
}

TEST(ColorButton, ShotsInDayNightAndRightToLeft)
{
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("ColorButton"))) {
        ThemeInForce theme(*shot.theme);
        QWidget row;
        row.setLayoutDirection(shot.direction);
        row.setAutoFillBackground(true);
        auto* layout = new QHBoxLayout(&row);
        auto add = [&](const QString& title, auto configure) {
            auto* button = new ColorButton(&row);
            button->setText(title);
            configure(*button);
            layout->addWidget(button);
            return button;
        };
        add(QStringLiteral("Normal"), [](ColorButton& b) { b.setBordered(true); });
        add(QStringLiteral("Active"), [](ColorButton& b) {
            b.setBordered(true);
            b.setStatus(ButtonStatus::active);
        });
        add(QStringLiteral("Disabled"), [](ColorButton& b) {
            b.setBordered(true);
            b.setStatus(ButtonStatus::disabled);
        });
        add(QStringLiteral("Clear"), [](ColorButton& b) { b.setImage(clearTemplateImage(), true); });
        add(QString(), [](ColorButton& b) {
            b.setCircle(true);
            b.setImage(clearTemplateImage(), true);
            ButtonStateValues<QColor> fills;
            fills.normal = toQColor(Theme::current().HighlightDim);
            b.setFillColors(fills);
        });
        row.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
        saveShot(row, shot.name);
    }
}
