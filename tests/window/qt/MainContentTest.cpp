// The main content area over a real navigation stack, with screens that
// record what they hear, under reduced motion: the events and views of
// push and pop on screen, the title strip's back button and title, the
// title item's tag icon, slides and centring, full screen, zoom gestures and
// sheets.

#include "foundation/Preferences.h"
#include "qt/SaveShot.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/controls/qt/Label.h"
#include "window/qt/MagnificationHandler.h"
#include "window/qt/MainViewController.h"
#include "window/qt/MainWindow.h"
#include "window/qt/MainWindowController.h"
#include "window/qt/RouteView.h"
#include "window/qt/TitleItem.h"
#include "window/qt/TitlebarManager.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QTest>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// Everything the screens heard, as "<name> <event>".
using ScreenJournal = std::vector<std::string>;

class JournalScreen final : public ContainerView, public Routable, public RoutableView {
public:
    JournalScreen(std::string name, ScreenJournal& journal) : name_(std::move(name)), journal_(journal)
    {
        setObjectName(QString::fromStdString(name_));
        setColor(QColor(200, 220, 240));
    }
    std::string routeName() const override { return name_; }
    std::string title() const override { return "#" + name_; }
    void routeDidChange(const RouteEvent& event) override { journal_.push_back(name_ + " " + event.description()); }
    QWidget* view() override { return this; }
    QWidget* snapshotView() override { return snapshots ? this : nullptr; }
    bool layoutTransition(QWidget&, const std::string&, RoutePlacement& placement) override
    {
        if (!placesOthers)
            return false;
        placement.install([](const QSize&) { return QRect(10, 10, 50, 50); });
        return true;
    }
    bool placesOthers = false;
    bool snapshots = true;

private:
    std::string name_;
    ScreenJournal& journal_;
};

class ReducedMotionScope {
public:
    ReducedMotionScope() { Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(true)); }
    ~ReducedMotionScope() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
};

class MainContentTest : public ::testing::Test {
protected:
    MainContentTest()
    {
        content = new MainViewController(router);
        controller.window().setCentralWidget(content);
        content->setDisplay(&controller.titlebarManager());
        controller.window().resize(880, 750);
        controller.window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&controller.window()));
    }
    ~MainContentTest() override { QApplication::setLayoutDirection(Qt::LeftToRight); }

    std::shared_ptr<JournalScreen> screen(const std::string& name)
    {
        return std::make_shared<JournalScreen>(name, journal);
    }
    std::string shownTitle() const { return controller.titlebarManager().titleLabel().text().toStdString(); }

    ReducedMotionScope reduced;
    ScreenJournal journal;
    std::shared_ptr<Router> router = std::make_shared<Router>();
    MainWindowController controller;
    MainViewController* content;
};

TEST_F(MainContentTest, PushAndPopMoveTheScreensOnTheRouteView)
{
    auto root = screen("root");
    router->push(root);
    EXPECT_EQ(journal, (ScreenJournal{"root willAppear", "root didAppear"}));
    EXPECT_EQ(root->geometry(), content->routeView().rect());
    EXPECT_EQ(shownTitle(), "root");
    EXPECT_EQ(controller.titlebarManager().titleItem().titleIcon(), ImageResource::hashtagMiniTemplate);
    EXPECT_FALSE(controller.titlebarManager().hasOnBack());

    journal.clear();
    auto detail = screen("detail");
    bool pushed = false;
    router->push(detail, [&] { pushed = true; });
    // The covered screen hides at once; the new one grows in on the next turn.
    EXPECT_EQ(journal, ScreenJournal{"root willHide"});
    EXPECT_FALSE(content->routeView().container(*root)->isVisible());
    QTRY_VERIFY(pushed);
    EXPECT_EQ(journal, (ScreenJournal{"root willHide", "detail willAppear", "detail didAppear"}));
    EXPECT_EQ(detail->geometry(), content->routeView().rect());
    for (const char* transient : {"Shadow", "Overlay", "Snapshot"})
        EXPECT_EQ(content->routeView().findChild<QWidget*>(QString::fromLatin1(transient)), nullptr) << transient;
    EXPECT_EQ(shownTitle(), "detail");
    ASSERT_TRUE(controller.titlebarManager().hasOnBack());
    glyphora::testing::saveShot(controller.window(), QStringLiteral("mainContentDetail"));

    // The back button pops exactly one screen; the leaving one fades for 0.2 s.
    journal.clear();
    controller.titlebarManager().backButton().click();
    EXPECT_EQ(router->stack().size(), 1u);
    EXPECT_EQ(journal, (ScreenJournal{"detail willRemove", "root didReveal(from: detail)"}));
    EXPECT_TRUE(content->routeView().container(*root)->isVisible());
    QTRY_COMPARE(journal.size(), 4u);
    EXPECT_EQ(journal[2], "detail willDisappear");
    EXPECT_EQ(journal[3], "detail didDisappear");
    // The leaving view is the screen's again, off the stage.
    EXPECT_EQ(detail->parentWidget(), nullptr);
    EXPECT_EQ(content->routeView().container(*detail), nullptr);
    EXPECT_EQ(shownTitle(), "root");
    QTRY_VERIFY(!controller.titlebarManager().hasOnBack());
}

TEST_F(MainContentTest, APopRevealsTheSnapshotOfTheScreenBelowOrLetsItShowThrough)
{
    auto root = screen("root");
    router->push(root);
    const auto leavingContainer = [this](const char* name) -> ContainerView* {
        for (auto* container : content->routeView().findChildren<ContainerView*>(QStringLiteral("RouteContainer")))
            if (container->findChild<QWidget*>(QString::fromLatin1(name)))
                return container;
        return nullptr;
    };
    for (const bool snapshots : {true, false}) {
        SCOPED_TRACE(snapshots);
        root->snapshots = snapshots;
        bool pushed = false;
        router->push(screen("detail"), [&] { pushed = true; });
        QTRY_VERIFY(pushed);
        bool popped = false;
        router->pop(nullptr, true, [&] { popped = true; });
        ContainerView* leaving = leavingContainer("detail");
        ASSERT_NE(leaving, nullptr);
        EXPECT_EQ(leaving->findChild<QWidget*>(QStringLiteral("Snapshot")) != nullptr, snapshots);
        EXPECT_NE(leaving->findChild<QWidget*>(QStringLiteral("Overlay")), nullptr);
        // Without a snapshot the leaving container turns transparent.
        EXPECT_EQ(leaving->color().has_value(), snapshots);
        QTRY_VERIFY(popped);
        EXPECT_EQ(leavingContainer("detail"), nullptr);
    }
}

TEST_F(MainContentTest, APoppedScreenShrinksIntoTheFrameTheScreenBelowChoosesOrFadesIntoTheSquare)
{
    auto root = screen("root");
    router->push(root);
    for (const bool placesOthers : {false, true}) {
        SCOPED_TRACE(placesOthers);
        root->placesOthers = placesOthers;
        auto detail = screen("detail");
        bool pushed = false;
        router->push(detail, [&] { pushed = true; });
        QTRY_VERIFY(pushed);
        bool popped = false;
        router->pop(nullptr, true, [&] { popped = true; });
        // The shrinking is instant under reduced motion; the last fade is not.
        QTRY_VERIFY(std::find(journal.begin(), journal.end(), "detail willDisappear") != journal.end());
        const QRect expected = placesOthers ? QRect(10, 10, 50, 50)
                                            : RoutePlacement::defaultSquare(content->routeView().size());
        EXPECT_EQ(detail->geometry(), expected);
        auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(detail->graphicsEffect());
        EXPECT_EQ(opacity != nullptr && opacity->opacity() == 0, !placesOthers);
        QTRY_VERIFY(popped);
        journal.clear();
    }
}

TEST_F(MainContentTest, TheTitleTellsWhatADropWouldDo)
{
    router->push(screen("root"));
    content->isDraggingImport = ImportDraggingType::folders;
    router->notifyDelegate();
    EXPECT_EQ(shownTitle(), "Drop to import folders");
    content->isDraggingImport = ImportDraggingType::none;
    content->sinkDragging = TagDraggingAction::collected;
    content->sinkTarget = Tag::quickCollection();
    router->notifyDelegate();
    EXPECT_EQ(shownTitle(), "Drop here to clear collected fonts");
    EXPECT_FALSE(controller.titlebarManager().titleItem().titleIcon().has_value());
    content->sinkDragging = TagDraggingAction::none;
    router->notifyDelegate();
    EXPECT_EQ(shownTitle(), "root");
}

TEST_F(MainContentTest, ATitleChangeSlidesTheNewLabelInAndRemovesTheOldOne)
{
    TitleItem& item = controller.titlebarManager().titleItem();
    item.setTitle(QStringLiteral("#"), RouteTransition::none);
    EXPECT_EQ(item.titleIcon(), ImageResource::hashtagMiniTemplate);
    ASSERT_NE(item.titleImage(), nullptr);
    EXPECT_FALSE(item.titleImage()->pixmap().isNull());
    EXPECT_EQ(item.titleLabel()->text(), "");

    for (const RouteTransition transition : {RouteTransition::push, RouteTransition::pop, RouteTransition::none}) {
        SCOPED_TRACE(static_cast<int>(transition));
        QPointer<Label> old = item.titleLabel();
        item.setTitle(QStringLiteral("Serif"), transition);
        // Under reduced motion the new label is in place at once, centred
        // one pixel above the middle; the old one goes on the next turn.
        Label* label = item.titleLabel();
        EXPECT_NE(label, old.data());
        EXPECT_NEAR(label->y() + label->height() / 2.0, item.height() / 2.0 - 1, 0.51);
        EXPECT_FALSE(item.titleIcon().has_value());
        QTRY_VERIFY(!old);
    }

    // An inactive window greys its title; a title set meanwhile starts in Action.
    const auto textColour = [&item] { return item.titleLabel()->palette().color(QPalette::WindowText); };
    item.setActive(false);
    item.updateAppearance(Theme::current());
    EXPECT_EQ(textColour(), toQColor(Theme::current().ActionDisabled));
    item.setTitle(QStringLiteral("Drop here to collect fonts"), RouteTransition::none);
    EXPECT_EQ(textColour(), toQColor(Theme::current().Action));
    item.setActive(true);
}

TEST_F(MainContentTest, TheTitleStaysCentredOverTheContentInBothDirections)
{
    TitleItem& item = controller.titlebarManager().titleItem();
    item.setTitle(QStringLiteral("Centred"), RouteTransition::none);
    const auto labelCentre = [&item] {
        return item.titleLabel()->mapTo(item.window(), QPointF(item.titleLabel()->width() / 2.0, 0)).x();
    };
    item.updateCenterConstraint(500);
    EXPECT_NEAR(labelCentre(), 500, 1);
    const double leftToRight = item.centerConstant();
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    item.updateCenterConstraint(500);
    EXPECT_NEAR(item.centerConstant(), -leftToRight, 0.01);
    EXPECT_NEAR(labelCentre(), 500, 1);
    glyphora::testing::saveShot(controller.window(), QStringLiteral("titleRightToLeft"));
}

TEST_F(MainContentTest, TheScreensStartAtTheTopInFullScreenAndOutOfIt)
{
    // The window's title strip is a bar of its own: nothing is kept free
    // under it, whatever the window's state.
    router->push(screen("root"));
    EXPECT_EQ(content->routeView().y(), 0);

    controller.window().showFullScreen();
    QApplication::processEvents();
    EXPECT_EQ(content->routeView().y(), 0);
    controller.window().showNormal();
    QApplication::processEvents();
    EXPECT_EQ(content->routeView().y(), 0);
    EXPECT_EQ(content->routeView().height(), content->height());
}

TEST_F(MainContentTest, ANewThemeRecolours)
{
    auto root = screen("root");
    router->push(root);
    const QPalette palette = QApplication::palette();
    Theme::setCurrent(Theme::night());
    QPalette changed = palette;
    changed.setColor(QPalette::Window, Qt::black);
    QApplication::setPalette(changed);
    QApplication::processEvents();
    const QColor base = toQColor(Theme::night().Base);
    EXPECT_EQ(content->color(), base);
    EXPECT_EQ(content->routeView().container(*root)->color(), base);
    QTRY_COMPARE(controller.titlebarManager().titleLabel().palette().color(QPalette::WindowText),
                 toQColor(Theme::night().Action));
    Theme::resetBuiltInsForTesting();
    QApplication::setPalette(palette);
}

class RecordingMagnifier final : public MagnificationHandler {
public:
    bool handleMagnification(QInputEvent& event) override
    {
        types.push_back(event.type());
        return true;
    }
    std::vector<QEvent::Type> types;
};

TEST_F(MainContentTest, CtrlWheelAnywhereInTheContentGoesToTheMagnifier)
{
    auto root = screen("root");
    router->push(root);
    RecordingMagnifier magnifier;
    content->setMagnificationHandler(&magnifier);
    const auto wheel = [](QWidget& target, Qt::KeyboardModifiers modifiers) {
        const QPointF at(20, 20);
        QWheelEvent event(at, target.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&target, &event);
    };
    wheel(*root, Qt::ControlModifier);
    wheel(*root, Qt::NoModifier);
    QWidget outside;
    wheel(outside, Qt::ControlModifier);
    EXPECT_EQ(magnifier.types, std::vector<QEvent::Type>{QEvent::Wheel});

    // A whole pinch: its begin and end too, so that the next pinch asks anew
    // what it zooms.
    magnifier.types.clear();
    for (const Qt::NativeGestureType type : {Qt::BeginNativeGesture, Qt::ZoomNativeGesture, Qt::EndNativeGesture}) {
        const QPointF at(20, 20);
        QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 2, at, at, root->mapToGlobal(at),
                                  type == Qt::ZoomNativeGesture ? 0.2 : 0.0, QPointF());
        QApplication::sendEvent(root.get(), &event);
    }
    EXPECT_EQ(magnifier.types, std::vector<QEvent::Type>(3, QEvent::NativeGesture));
    content->setMagnificationHandler(nullptr);
}

TEST_F(MainContentTest, SheetsAttachUnderTheToolbar)
{
    // A toolbar of 52 px, as the tools' own is.
    struct Tools final : QWidget {
        QSize sizeHint() const override { return {200, 52}; }
    };
    content->setToolsView(new Tools);
    router->push(screen("root"));
    controller.getSheetTopOffset = [this] { return double(content->routeView().y()); };
    QDialog sheet;
    sheet.resize(300, 200);
    controller.presentSheet(sheet);
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    const QPoint contentTop = content->mapToGlobal(QPoint(0, 52));
    EXPECT_EQ(sheet.geometry().top(), contentTop.y());
    EXPECT_EQ(sheet.geometry().center().x(), content->mapToGlobal(content->rect().center()).x());
    sheet.close();
}

} // namespace
