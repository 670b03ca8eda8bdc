#include "window/qt/MainWindow.h"

#include "foundation/Preferences.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/defaults/UserDefaults.h"
#include "window/WindowFrameRules.h"
#include "ui/base/qt/AccessibleNames.h"
#include "ui/frames/qt/WindowFrameStore.h"
#include "window/qt/FocusPanes.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDataStream>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

namespace glyphora {

namespace {

// Written a moment after the last move or resize, not on every step of a drag.
constexpr int frameSaveDelayMs = 300;

Rect toRect(const QRect& rect)
{
    return Rect{Point{double(rect.x()), double(rect.y())}, Size{double(rect.width()), double(rect.height())}};
}

QRect toQRect(const Rect& rect)
{
    return QRect(qRound(rect.origin.x), qRound(rect.origin.y), qRound(rect.size.width), qRound(rect.size.height));
}

std::optional<ScreenArea> screenArea(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    return ScreenArea{toRect(screen->geometry()), toRect(screen->availableGeometry())};
}

// Qt restores a frame from a cut-off record without complaint, as a window of
// no size in the corner: the record's header and both rectangles must read.
bool isReadableFrame(const QByteArray& bytes)
{
    constexpr quint32 frameRecordMagic = 0x1D9D0CB;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    QRect normal;
    stream >> magic >> major >> minor >> frame >> normal;
    return stream.status() == QDataStream::Ok && magic == frameRecordMagic && frame.isValid() && normal.isValid();
}

} // namespace

MainWindow::MainWindow(std::shared_ptr<UserDefaults> defaults)
    : defaults_(defaults ? std::move(defaults) : Preferences::shared().storage())
{
    setObjectName(QString::fromLatin1(frameAutosaveName));
    setWindowTitle(QStringLiteral("Glyphora"));
    // The other windows open on the screen that holds this one.
    windowplacer::setMainWindow(this);
    // A click on the window's background focuses the window, which passes
    // the focus on to the preferred responder.
    setFocusPolicy(Qt::ClickFocus);
    // Its controls are named for screen readers from their tool tips.
    accessiblenames::install();
    // F6 and Shift+F6 go from pane to pane, wherever the focus is in the window.
    for (const bool forward : {true, false}) {
        auto* shortcut = new QShortcut(forward ? QKeySequence(Qt::Key_F6) : QKeySequence(Qt::SHIFT | Qt::Key_F6), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward] {
            if (focusPanes_)
                focusPanes_->movePane(forward);
        });
    }
    frameSaveTimer_.setSingleShot(true);
    frameSaveTimer_.setInterval(frameSaveDelayMs);
    connect(&frameSaveTimer_, &QTimer::timeout, this, &MainWindow::saveFrame);
}

MainWindow::~MainWindow()
{
    if (frameSaveTimer_.isActive())
        saveFrame();
}

bool MainWindow::presentSheet(QDialog& dialog)
{
    if (!sheetPresenter_)
        return false;
    sheetPresenter_(dialog);
    return true;
}

MainWindow* MainWindow::current()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget))
            return window;
    return nullptr;
}

void MainWindow::setPreferredResponder(std::function<QWidget*()> responder)
{
    preferredResponder_ = std::move(responder);
}

void MainWindow::setFocusPanes(std::function<std::vector<QWidget*>()> panes)
{
    delete focusPanes_;
    focusPanes_ = panes ? new FocusPanes(*this, std::move(panes)) : nullptr;
}

bool MainWindow::focusNextPrevChild(bool next)
{
    if (focusPanes_)
        return focusPanes_->moveFocus(next);
    return QMainWindow::focusNextPrevChild(next);
}

bool MainWindow::makeFirstResponder(QWidget* widget)
{
    if (!widget || widget == this) {
        QWidget* preferred = preferredResponder_ ? preferredResponder_() : nullptr;
        if (preferred && preferred != this && isAncestorOf(preferred))
            widget = preferred;
        else
            widget = this;
    }
    widget->setFocus(Qt::OtherFocusReason);
    return widget->hasFocus();
}

QRect MainWindow::constrainFrame(const QRect& proposed)
{
    const QScreen* target = QGuiApplication::screenAt(proposed.center());
    if (!target)
        target = screen();
    const auto constrained = WindowFrameRules::constrain(
        toRect(proposed), WindowFrameRules::availableContentSize(isFullScreen_, screenArea(target)));
    const QRect frame = toQRect(constrained.frame);
    constrainContent(constrained.heightLimit ? std::optional<int>(qRound(*constrained.heightLimit)) : std::nullopt);
    if (!isFullScreen_)
        setGeometry(frame);
    return frame;
}

void MainWindow::constrainContent(std::optional<int> height)
{
    heightLimit_ = height;
    setMaximumHeight(height ? *height : QWIDGETSIZE_MAX);
    Support::logger().debug({"Constrain window content", isFullScreen_, height.value_or(-1)});
}

void MainWindow::placeOnFirstShow()
{
    placed_ = true;
    if (windowHandle())
        connect(windowHandle(), &QWindow::screenChanged, this, &MainWindow::onScreenChanged);

    bool restored = false;
    if (auto stored = defaults_->object(frameAutosaveName)) {
        if (const auto* bytes = stored->data()) {
            const QByteArray record(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
            restored = isReadableFrame(record) && restoreGeometry(record);
        }
    }
    if (restored) {
        constrainFrame(geometry());
    } else if (auto area = screenArea(screen())) {
        // The first launch, or a frame that cannot be read: the default size,
        // centred on the screen the window opens on.
        constrainFrame(toQRect(WindowFrameRules::centredFrame(*area)));
    } else {
        resize(qRound(WindowFrameRules::defaultContentSize.width), qRound(WindowFrameRules::defaultContentSize.height));
    }
    // A frame stored on a larger screen, or a default wider than a small or
    // scaled screen, comes inside the available area, as every window does.
    if (!isFullScreen_)
        windowplacer::fitInside(*this);
}

void MainWindow::saveFrame()
{
    frameSaveTimer_.stop();
    if (!placed_)
        return;
    windowframes::save(*this, *defaults_, frameAutosaveName);
}

void MainWindow::scheduleFrameSave()
{
    if (placed_ && isVisible())
        frameSaveTimer_.start();
}

void MainWindow::onScreenChanged()
{
    // In full screen the limit follows the screen at once; a normal window
    // is measured again on its new screen too, as nothing else would limit
    // a window dragged onto a smaller screen.
    if (isFullScreen_) {
        const auto available = WindowFrameRules::availableContentSize(true, screenArea(screen()));
        constrainContent(available ? std::optional<int>(qRound(available->height)) : std::nullopt);
    } else {
        constrainFrame(geometry());
        windowplacer::fitInside(*this);
    }
}

bool MainWindow::handlesCommand(MenuCommand command) const
{
    return command == MenuCommand::closeWindow || command == MenuCommand::minimizeWindow ||
           command == MenuCommand::toggleFullScreen;
}

void MainWindow::performCommand(MenuCommand command)
{
    switch (command) {
    case MenuCommand::closeWindow:
        close();
        break;
    case MenuCommand::minimizeWindow:
        showMinimized();
        break;
    case MenuCommand::toggleFullScreen:
        if (isFullScreen())
            showNormal();
        else
            showFullScreen();
        break;
    default:
        break;
    }
}

std::optional<bool> MainWindow::commandState(MenuCommand command) const
{
    if (command == MenuCommand::toggleFullScreen)
        return isFullScreen();
    return std::nullopt;
}

void MainWindow::showEvent(QShowEvent* event)
{
    if (!placed_)
        placeOnFirstShow();
    QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const bool fullScreen = windowState().testFlag(Qt::WindowFullScreen);
    if (fullScreen == isFullScreen_)
        return;
    isFullScreen_ = fullScreen;
    if (isFullScreen_) {
        const auto available = WindowFrameRules::availableContentSize(true, screenArea(screen()));
        constrainContent(available ? std::optional<int>(qRound(available->height)) : std::nullopt);
    } else {
        constrainContent(std::nullopt);
    }
    emit fullScreenChanged(isFullScreen_);
}

void MainWindow::focusInEvent(QFocusEvent* event)
{
    QMainWindow::focusInEvent(event);
    if (QWidget* preferred = preferredResponder_ ? preferredResponder_() : nullptr)
        if (preferred != this && isAncestorOf(preferred))
            preferred->setFocus(event->reason());
}

bool MainWindow::event(QEvent* event)
{
    if (event->type() != QEvent::WindowActivate)
        return QMainWindow::event(event);
    // Activation focuses the first widget of the tab chain when nothing had
    // the focus; the preferred responder takes it instead.
    QWidget* before = focusWidget();
    const bool handled = QMainWindow::event(event);
    if (!before || before == this)
        makeFirstResponder(nullptr);
    return handled;
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    scheduleFrameSave();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    scheduleFrameSave();
}

void MainWindow::hideEvent(QHideEvent* event)
{
    // A quit hides the window and ends the process without destroying it: a
    // move or resize just before is saved now.
    if (frameSaveTimer_.isActive())
        saveFrame();
    QMainWindow::hideEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
}

} // namespace glyphora
