#include "ui/frames/qt/WindowPlacer.h"

#include "platform/facilities/scripting/X11FrameExtents.h"
#include "ui/frames/WindowPlacement.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMargins>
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
// The decorations the X11 window manager said it drew around a window
// (QMargins, in the window's pixels), once it framed the window.
constexpr const char* frameExtentsProperty = "glyphoraFrameExtents";
// Set while a window waits to be kept on the area after a change of size.
constexpr const char* keepPendingProperty = "glyphoraKeepPending";
// Set from a window's show until the window manager first places it.
constexpr const char* awaitingPlacementProperty = "glyphoraAwaitingPlacement";
// The timer that takes the window manager's placement once its moves settle.
constexpr const char* placementSettleName = "glyphoraPlacementSettle";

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

// The decorations the window system drew around `window`: as the X11
// window manager announced them, else as Qt knows them; none before the
// window was framed.
std::optional<WindowPlacement::Margins> ownDecorations(const QWidget& window)
{
    if (const QVariant stored = window.property(frameExtentsProperty); stored.canConvert<QMargins>()) {
        const QMargins margins = stored.value<QMargins>();
        return WindowPlacement::Margins{.top = double(margins.top()),
                                        .left = double(margins.left()),
                                        .bottom = double(margins.bottom()),
                                        .right = double(margins.right())};
    }
    if (window.testAttribute(Qt::WA_WState_Created) && window.frameGeometry() != window.geometry())
        return marginsBetween(window.frameGeometry(), window.geometry());
    return std::nullopt;
}

// The decorations around `window`: its own once the window system framed it,
// otherwise the main window's, as the same window manager draws both.
WindowPlacement::Margins decorations(const QWidget& window)
{
    if (const auto own = ownDecorations(window))
        return *own;
    if (const QWidget* main = mainWindowPointer(); main && main != &window && main->isVisible())
        if (const auto mains = ownDecorations(*main))
            return *mains;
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

bool isNormalState(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

// The timer of a window whose placement by the window manager is settling;
// null when none is.
QTimer* placementSettle(const QWidget& window)
{
    return window.findChild<QTimer*>(placementSettleName, Qt::FindDirectChildrenOnly);
}

// Fits a window that the window manager is placing once its moves and
// changes of size have settled (a quarter second without one), and ends
// its wait for the placement. While it frames a window the window manager
// reports places beside the screen's corner; fitting the window there
// would move it to the corner.
void fitOncePlacementSettles(QWidget& window)
{
    QTimer* settle = placementSettle(window);
    if (!settle) {
        settle = new QTimer(&window);
        settle->setObjectName(placementSettleName);
        settle->setSingleShot(true);
        settle->setInterval(250);
        QObject::connect(settle, &QTimer::timeout, &window, [placed = QPointer<QWidget>(&window), settle] {
            settle->deleteLater();
            if (!placed)
                return;
            placed->setProperty(awaitingPlacementProperty, QVariant());
            if (placed->isVisible() && isNormalState(*placed))
                fitInside(*placed);
        });
    }
    settle->start();
}

// Keeps a shown window on the area once its change of size is done (on the
// next turn, so that a resize in steps is kept once): a window that grows
// at its bottom edge near the screen's moves up rather than off the screen.
void keepAfterResize(QWidget& window)
{
    if (window.property(keepPendingProperty).toBool())
        return;
    window.setProperty(keepPendingProperty, true);
    QTimer::singleShot(0, &window, [shown = QPointer<QWidget>(&window)] {
        if (!shown)
            return;
        shown->setProperty(keepPendingProperty, QVariant());
        if (!shown->isVisible() || !isNormalState(*shown))
            return;
        // While the window manager is placing the window, the place it
        // reports may not be where the window will be: the fit waits for
        // the placement to settle.
        if (placementSettle(*shown)) {
            fitOncePlacementSettles(*shown);
            return;
        }
        const QRect current = shown->geometry();
        const QRect kept = keptInside(*shown, current);
        if (kept != current)
            shown->setGeometry(kept);
    });
}

// Centres a dialog on the window it belongs to (or on the area without
// one), its frame included, as the dialog would centre itself.
void centreOnOwner(QWidget& dialog)
{
    const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : mainWindowPointer().data();
    QPoint centre;
    if (owner && owner->isVisible())
        centre = owner->frameGeometry().center();
    else if (const QRect available = area(); !available.isEmpty())
        centre = available.center();
    else
        return;
    const WindowPlacement::Margins frame = decorations(dialog);
    const QSize size = dialog.size();
    const QPoint corner(centre.x() - size.width() / 2 + qRound((frame.left - frame.right) / 2),
                        centre.y() - size.height() / 2 + qRound((frame.top - frame.bottom) / 2));
    dialog.setGeometry(QRect(corner, size));
}

// Fits each window as it shows: the show event comes after the window's
// layout gave it its minimum and before the window system maps the window.
// A dialog centres itself on its parent only later, in its own show
// handler, and only when nothing moved it before: fitting it first would
// leave it at the corner of the area where it was made, so a dialog that
// nothing placed is centred here first. A shown window whose size changes
// is kept on the area as well.
class WindowKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && !event->spontaneous()) {
            if (widget->isWindow() && isKeptOnScreen(*widget)) {
                if (qobject_cast<QDialog*>(widget) && !widget->testAttribute(Qt::WA_Moved) &&
                    windowSystemAllowsMoves())
                    centreOnOwner(*widget);
                fitInside(*widget);
                awaitPlacement(*widget);
            }
        } else if (event->type() == QEvent::Resize) {
            if (widget->isWindow() && widget->isVisible() && isKeptOnScreen(*widget))
                keepAfterResize(*widget);
        } else if (event->type() == QEvent::Move && event->spontaneous()) {
            if (widget->isWindow() && widget->property(awaitingPlacementProperty).isValid())
                fitOncePlacementSettles(*widget);
        }
        return false;
    }

private:
    // A window shown again after it was hidden can be mapped by the window
    // manager where it last asked to be, not where it was fitted on
    // showing: the window manager may read the hints of the earlier request
    // when the change arrives while it maps the window. So its placement by
    // the window manager, soon after the show, is fitted once more. The
    // first moves it reports can tell where the window lay while it was
    // being framed (beside the screen's corner), so the placement is taken
    // once the moves have settled, and only once: later moves are the
    // person's.
    static void awaitPlacement(QWidget& window)
    {
        // Numbered, so that the wait of an earlier show does not end this one's.
        static int shows = 0;
        const int show = ++shows;
        window.setProperty(awaitingPlacementProperty, show);
        QTimer::singleShot(2000, &window, [shown = QPointer<QWidget>(&window), show] {
            if (shown && shown->property(awaitingPlacementProperty).toInt() == show)
                shown->setProperty(awaitingPlacementProperty, QVariant());
        });
    }
};

// On X11 the window manager frames a window some time after it was mapped,
// and only then are its decorations known: until then a window was fitted
// as if it had none (the main window) or as the main window's (the
// others), and a position it asked for may have been taken as its frame's.
// When the window manager announces the frame (_NET_FRAME_EXTENTS), the
// extents are kept and the window is fitted again, so that the whole
// decorated window lies in the area.
class FrameWatcher final : public QObject, public QAbstractNativeEventFilter {
public:
    FrameWatcher(QObject* parent, void* connection) : QObject(parent), extents_(connection)
    {
        qApp->installNativeEventFilter(this);
    }
    ~FrameWatcher() override { qApp->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const std::optional<std::uint32_t> window = extents_.changedWindow(message);
        if (!window)
            return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->internalWinId() != *window || !isKeptOnScreen(*widget))
                continue;
            // After Qt has read the event and the moves that came with it.
            QTimer::singleShot(0, this, [this, framed = QPointer<QWidget>(widget)] {
                if (framed)
                    this->framed(*framed);
            });
        }
        return false;
    }

private:
    void framed(QWidget& window)
    {
        const auto found = extents_.extents(static_cast<std::uint32_t>(window.internalWinId()));
        if (!found)
            return;
        const double ratio = window.devicePixelRatioF() > 0 ? window.devicePixelRatioF() : 1.0;
        window.setProperty(frameExtentsProperty,
                           QVariant::fromValue(QMargins(qRound(found->left / ratio), qRound(found->top / ratio),
                                                        qRound(found->right / ratio), qRound(found->bottom / ratio))));
        if (window.isVisible())
            fitInside(window);
    }

    X11FrameExtents extents_;
};

// The X connection of the application, when it is an X11 client.
void* x11Connection()
{
#if QT_CONFIG(xcb)
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
#endif
    return nullptr;
}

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
    if (void* connection = x11Connection())
        new FrameWatcher(keeper, connection);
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
    if (!isNormalState(window))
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

void centreOverOwner(QWidget& window)
{
    if (!windowSystemAllowsMoves())
        return;
    centreOnOwner(window);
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
    // Before the window system framed the window its position is taken as
    // its frame's: the frame's corner lies where the decorations will reach.
    const WindowPlacement::Margins frame = decorations(window);
    return geometry.topLeft() - QPoint(qRound(frame.left), qRound(frame.top));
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
