#include "ui/alerts/qt/ModalController.h"

#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

class ReducedMotionOn {
public:
    ReducedMotionOn() { Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true)); }
    ~ReducedMotionOn() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
    ReducedMotionOn(const ReducedMotionOn&) = delete;
    ReducedMotionOn& operator=(const ReducedMotionOn&) = delete;
};

// Counts the mouse presses and moves that reach a widget.
class MouseRecorder final : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<Qt::MouseButton> presses;
    int moves = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override { presses.push_back(event->button()); }
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

// Counts the moves an object is given, before it handles them.
class MoveCounter final : public QObject {
public:
    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
};

// A window with a strip at the top and an area below it that the modal covers.
struct ModalWindow {
    QWidget window;
    MouseRecorder* strip = new MouseRecorder;
    MouseRecorder* area = new MouseRecorder;
    ModalController modal;
    QLabel* content = new QLabel(QStringLiteral("Preview options"));
    int shown = 0;
    int hidden = 0;
    int beforeHide = 0;

    explicit ModalWindow(QSize size = QSize(600, 500))
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        strip->setFixedHeight(40);
        layout->addWidget(strip);
        layout->addWidget(area, 1);
        window.resize(size);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        content->setFixedSize(240, 120);
        content->setAlignment(Qt::AlignCenter);
        modal.setContentView(content);
        modal.afterShow = [this] { ++shown; };
        modal.afterHide = [this] { ++hidden; };
        modal.beforeHide = [this] { ++beforeHide; };
        modal.place(*area);
    }

    QPoint dimPoint() const { return QPoint(10, area->height() - 5); }
    QPoint cardPoint() const { return modal.card()->geometry().center(); }
    void showAndSettle()
    {
        modal.show();
        EXPECT_TRUE(waitUntil([&] { return shown == 1; }));
    }
};

// What the window system would do: the press goes to the widget under the
// point, and travels up from there.
void clickAt(QWidget& window, Qt::MouseButton button, QPoint inWindow)
{
    QWidget* target = window.childAt(inWindow);
    if (!target)
        target = &window;
    QTest::mouseClick(target, button, Qt::NoModifier, target->mapFrom(&window, inWindow));
}

void sendMove(QWidget& target, QPoint local)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(target.mapToGlobal(local)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &move);
}

TEST(ModalController, ShowAndHideRunOnceEach)
{
    ReducedMotionOn motion;
    ModalWindow fixture;
    EXPECT_TRUE(fixture.modal.isHidden());
    fixture.modal.hide(); // hidden already: nothing runs
    QTest::qWait(10);
    EXPECT_EQ(fixture.beforeHide + fixture.hidden, 0);

    fixture.showAndSettle();
    EXPECT_TRUE(fixture.modal.hasOutsideEventListener());
    fixture.modal.show(); // shown already: no second listener, no animation
    QTest::qWait(10);
    EXPECT_EQ(fixture.shown, 1);
    glyphora::testing::saveShot(fixture.window, "modal");

    fixture.modal.hide();
    EXPECT_FALSE(fixture.modal.hasOutsideEventListener());
    EXPECT_EQ(fixture.beforeHide, 1);
    ASSERT_TRUE(waitUntil([&] { return fixture.hidden == 1; }));
    EXPECT_EQ(fixture.modal.view()->parentWidget(), nullptr);
}

TEST(ModalController, AnOutsideRightClickHidesAfterItReachedTheWidgetBeneath)
{
    ReducedMotionOn motion;
    ModalWindow fixture;
    fixture.showAndSettle();

    const QPoint origin = fixture.area->mapTo(&fixture.window, QPoint(0, 0));
    // Inside the card: the card keeps it, the modal stays.
    clickAt(fixture.window, Qt::LeftButton, origin + fixture.cardPoint());
    QTest::qWait(20);
    EXPECT_FALSE(fixture.modal.isHidden());
    EXPECT_TRUE(fixture.area->presses.empty());

    // The overlay keeps right clicks for nobody: the area under it hears it,
    // and the modal hides once the main queue runs.
    bool hiddenDuringPress = true;
    fixture.modal.beforeHide = [&] { hiddenDuringPress = !fixture.area->presses.empty(); };
    clickAt(fixture.window, Qt::RightButton, origin + fixture.dimPoint());
    EXPECT_EQ(fixture.area->presses, std::vector<Qt::MouseButton>{Qt::RightButton});
    ASSERT_TRUE(waitUntil([&] { return fixture.hidden == 1; }));
    EXPECT_TRUE(hiddenDuringPress);

    // A click in the strip above (same window, outside the overlay) hides too.
    fixture.modal.place(*fixture.area);
    fixture.modal.show();
    ASSERT_TRUE(waitUntil([&] { return fixture.shown == 2; }));
    QTest::mouseClick(fixture.strip, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(fixture.strip->presses.size(), 1u);
    ASSERT_TRUE(waitUntil([&] { return fixture.hidden == 2; }));
}

TEST(ModalController, MovesOverTheDimAreaAreSwallowed)
{
    ReducedMotionOn motion;
    ModalWindow fixture;
    fixture.showAndSettle();
    MoveCounter overlayMoves;
    MoveCounter cardMoves;
    fixture.modal.overlay()->installEventFilter(&overlayMoves);
    fixture.content->installEventFilter(&cardMoves);
    // Qt gives moves without a button only to widgets that track the mouse.
    for (QWidget* widget : {static_cast<QWidget*>(fixture.modal.overlay()), static_cast<QWidget*>(fixture.content),
                            static_cast<QWidget*>(fixture.strip)})
        widget->setMouseTracking(true);

    sendMove(*fixture.modal.overlay(), fixture.dimPoint());
    EXPECT_EQ(overlayMoves.moves, 0);
    sendMove(*fixture.content, fixture.content->rect().center());
    EXPECT_EQ(cardMoves.moves, 1);
    // Outside the overlay (the strip above it): delivered.
    sendMove(*fixture.strip, QPoint(20, 20));
    EXPECT_EQ(fixture.strip->moves, 1);
    // Another window: untouched.
    MouseRecorder other;
    other.setMouseTracking(true);
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    sendMove(other, QPoint(10, 10));
    EXPECT_EQ(other.moves, 1);
    QTest::mouseClick(&other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::qWait(20);
    EXPECT_FALSE(fixture.modal.isHidden());
}

TEST(ModalController, TheMarginsWinOverCentring)
{
    ReducedMotionOn motion;
    // The area is 200 high for a card of 150: centred at a quarter it would
    // start above the top.
    ModalWindow fixture(QSize(600, 240));
    fixture.content->setFixedSize(240, 150);
    fixture.modal.layoutCard();
    fixture.showAndSettle();
    EXPECT_EQ(fixture.area->height(), 200);
    EXPECT_EQ(fixture.modal.card()->geometry(), QRect(180, 32, 240, 150));
}

TEST(ModalController, ReplacingTheContentHandsTheOldBack)
{
    ReducedMotionOn motion;
    ModalWindow fixture;
    fixture.showAndSettle();
    auto* next = new QLabel(QStringLiteral("Other"));
    next->setFixedSize(100, 60);
    fixture.modal.setContentView(next);
    EXPECT_EQ(fixture.content->parentWidget(), nullptr);
    EXPECT_EQ(next->parentWidget(), fixture.modal.card());
    EXPECT_EQ(fixture.modal.card()->size(), QSize(100, 60));
    delete fixture.content;
}

TEST(ModalController, AnimatedShowAndHideEndWithTheirCallbacks)
{
    ModalWindow fixture;
    fixture.modal.show();
    ASSERT_TRUE(waitUntil([&] { return fixture.shown == 1; }));
    const QColor dim = *fixture.modal.overlay()->color();
    EXPECT_EQ(dim.black(), 255);
    EXPECT_NEAR(dim.alphaF(), Theme::current().overlayOpacity, 0.01);
    fixture.modal.hide();
    ASSERT_TRUE(waitUntil([&] { return fixture.hidden == 1; }));
    EXPECT_EQ(fixture.modal.overlay()->color()->alpha(), 0);
}

} // namespace
