#include "ui/qt/WindowPlacer.h"

#include "ui/WindowPlacement.h"
#include "ui/qt/WindowHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <vector>

namespace glyphora::windowplacer {

namespace {

// Set on a window once it has been placed the first time.
constexpr const char* placedProperty = "glyphoraWindowPlaced";

QPointer<QWidget>& mainWindowPointer()
{
    static QPointer<QWidget> window;
    return window;
}

std::optional<QRect>& testArea()
{
    static std::optional<QRect> area;
    return area;
}

// Windows shown before the main window, brought in front once it shows.
std::vector<QPointer<QWidget>>& waitingForMainWindow()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

Rect toRect(const QRect& rect) { return {{double(rect.x()), double(rect.y())}, {double(rect.width()), double(rect.height())}}; }

QRect toQRect(const Rect& rect)
{
    return QRect(qRound(rect.origin.x), qRound(rect.origin.y), qRound(rect.size.width), qRound(rect.size.height));
}

WindowPlacement::Margins marginsBetween(const QRect& frame, const QRect& content)
{
    return {.top = double(content.top() - frame.top()),
            .left = double(content.left() - frame.left()),
            .bottom = double(frame.bottom() - content.bottom()),
            .right = double(frame.right() - content.right())};
}

// The decorations around `window`: its own once the window system framed it,
// otherwise the main window's, as the same window manager draws both.
WindowPlacement::Margins decorations(const QWidget& window)
{
    if (window.testAttribute(Qt::WA_WState_Created) && window.frameGeometry() != window.geometry())
        return marginsBetween(window.frameGeometry(), window.geometry());
    if (const QWidget* main = mainWindowPointer(); main && main != &window && main->isVisible())
        return marginsBetween(main->frameGeometry(), main->geometry());
    return {};
}

void bringInFront(QWidget& window)
{
    window.raise();
    window.activateWindow();
}

// Once the main window shows, the windows that opened before it come in
// front of it again. Not in the turn it shows in: the window system maps it
// later, and only then carries out the activation asked of a window not yet
// mapped, which would bury them. So they come forward on the turn after the
// main window is first exposed, which follows its mapping.
class MainWindowWatcher final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* main = mainWindowPointer().data();
        if (event->type() == QEvent::Show && main && watched == main && !waitingForMainWindow().empty()) {
            QWindow* handle = main->windowHandle();
            if (handle && !handle->isExposed()) {
                if (exposing_ != handle) {
                    if (exposing_)
                        exposing_->removeEventFilter(this);
                    exposing_ = handle;
                    handle->installEventFilter(this);
                }
            } else {
                bringWaitingInFront();
            }
        } else if (event->type() == QEvent::Expose && exposing_ && watched == exposing_.data() &&
                   exposing_->isExposed()) {
            exposing_->removeEventFilter(this);
            exposing_ = nullptr;
            bringWaitingInFront();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void bringWaitingInFront()
    {
        QTimer::singleShot(0, this, [] {
            auto windows = std::move(waitingForMainWindow());
            waitingForMainWindow().clear();
            for (const auto& window : windows)
                if (window && window->isVisible())
                    bringInFront(*window);
        });
    }

    QPointer<QWindow> exposing_;
};

// The windows the keeper fits: those a person places and sizes. Menus,
// pop-ups and tool tips are placed by Qt or their owner, next to what opened them.
bool isKeptOnScreen(const QWidget& widget)
{
    switch (widget.windowType()) {
    case Qt::Window:
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Drawer:
    case Qt::Tool:
        return true;
    default:
        return false;
    }
}

// Fits each window as it shows: the show event comes after the window's
// layout gave it its minimum and after a dialog centred itself on its
// parent, and before the window system maps the window.
class WindowKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && isKeptOnScreen(*widget))
                fitInside(*widget);
        }
        return false;
    }
};

// Lowers a minimum extent above `room` to it; a fixed extent stays fixed.
void fitExtent(int minimum, int maximum, int room, const std::function<void(int)>& setMinimum,
               const std::function<void(int)>& setMaximum)
{
    if (minimum <= room)
        return;
    const bool fixed = maximum == minimum;
    setMinimum(room);
    if (fixed)
        setMaximum(room);
}

} // namespace

void setMainWindow(QWidget* window)
{
    mainWindowPointer() = window;
    if (window)
        window->installEventFilter(new MainWindowWatcher(window));
    keepWindowsOnScreen();
}

void keepWindowsOnScreen()
{
    static QPointer<WindowKeeper> keeper;
    if (keeper || !qApp)
        return;
    keeper = new WindowKeeper(qApp);
    qApp->installEventFilter(keeper);
}

QSize room(const QWidget& window)
{
    const QRect available = area();
    if (available.isEmpty())
        return {};
    const WindowPlacement::Margins frame = decorations(window);
    return {std::max(0, available.width() - qRound(frame.left + frame.right)),
            std::max(0, available.height() - qRound(frame.top + frame.bottom))};
}

void fitInside(QWidget& window)
{
    const QSize fits = room(window);
    if (fits.isEmpty())
        return;
    // A window not shown yet has its layout's minimum once the layout ran.
    if (QLayout* layout = window.layout(); layout && !window.isVisible())
        layout->activate();
    fitExtent(window.minimumWidth(), window.maximumWidth(), fits.width(),
              [&](int width) { window.setMinimumWidth(width); }, [&](int width) { window.setMaximumWidth(width); });
    fitExtent(window.minimumHeight(), window.maximumHeight(), fits.height(),
              [&](int height) { window.setMinimumHeight(height); },
              [&](int height) { window.setMaximumHeight(height); });
    if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect current = window.geometry();
    if (!windowSystemAllowsMoves()) {
        if (current.width() > fits.width() || current.height() > fits.height())
            window.resize(current.size().boundedTo(fits));
        return;
    }
    const QRect target = keptInside(window, current);
    if (target != current)
        window.setGeometry(target);
}

QWidget* mainWindow() { return mainWindowPointer().data(); }

QRect area()
{
    if (testArea())
        return *testArea();
    const QScreen* screen = nullptr;
    if (const QWidget* main = mainWindowPointer())
        screen = main->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void place(QWidget& window, bool centre)
{
    const QRect available = area();
    if (!windowSystemAllowsMoves() || available.isEmpty())
        return;
    const WindowPlacement::Margins frame = decorations(window);
    const QRect current = window.geometry();
    const Rect placed = centre ? WindowPlacement::centred({double(current.width()), double(current.height())},
                                                          toRect(available), frame)
                               : WindowPlacement::keptInside(toRect(current), toRect(available), frame);
    // The content's geometry: move() would place the frame's corner there.
    const QRect target = toQRect(placed);
    if (target != current)
        window.setGeometry(target);
    markPlaced(window);
}

void placeForShowing(QWidget& window) { place(window, !wasPlaced(window)); }

void markPlaced(QWidget& window) { window.setProperty(placedProperty, true); }

bool wasPlaced(const QWidget& window) { return window.property(placedProperty).toBool(); }

QRect keptInside(const QWidget& window, const QRect& proposed)
{
    const QRect available = area();
    if (!windowSystemAllowsMoves() || available.isEmpty())
        return proposed;
    return toQRect(WindowPlacement::keptInside(toRect(proposed), toRect(available), decorations(window)));
}

QPoint framePosition(const QWidget& window, const QRect& geometry)
{
    return geometry.topLeft() - (window.geometry().topLeft() - window.pos());
}

void showInFront(QWidget& window)
{
    if (!window.isVisible())
        placeForShowing(window);
    window.show();
    bringInFront(window);
    const QWidget* main = mainWindowPointer();
    if (!main || !main->isVisible())
        waitingForMainWindow().emplace_back(&window);
}

QRect popupScreen(const QWidget& owner)
{
    if (testArea())
        return *testArea();
    const QScreen* shown = owner.screen() ? owner.screen() : QGuiApplication::primaryScreen();
    return shown ? shown->availableGeometry() : QRect();
}

QRect popupRoom(const QWidget& owner, const QSize& size)
{
    QRect screen = popupScreen(owner);
    const QWidget* window = owner.window();
    QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!screen.isEmpty())
        inside &= screen;
    else
        screen = inside;
    QRect room = screen;
    if (inside.width() >= size.width())
        room.setLeft(inside.left()), room.setRight(inside.right());
    if (inside.height() >= size.height())
        room.setTop(inside.top()), room.setBottom(inside.bottom());
    return room;
}

QPoint popupPosition(const QWidget& anchor, const QSize& size)
{
    const QRect pointedAt(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    const auto placeIn = [&](const QRect& room) {
        QPoint at(pointedAt.left(), pointedAt.bottom() + 1);
        if (room.isEmpty())
            return at;
        if (at.y() + size.height() > room.bottom() + 1) {
            const int above = pointedAt.top() - size.height();
            if (above >= room.top())
                at.setY(above);
        }
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
        return at;
    };
    const QPoint inside = placeIn(popupRoom(anchor, size));
    if (!QRect(inside, size).intersects(pointedAt))
        return inside;
    return placeIn(popupScreen(anchor));
}

void setAreaForTesting(std::optional<QRect> area) { testArea() = area; }

} // namespace glyphora::windowplacer
