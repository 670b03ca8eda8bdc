#include "window/qt/RouteView.h"

#include "foundation/Logger.h"
#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/Snapshotter.h"
#include "ui/base/qt/WidgetOpacity.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QResizeEvent>
#include <QVariantAnimation>

namespace glyphora {

// A route's container: it keeps the route's view where the route's
// placement says, except while a transition moves the view itself.
class RouteContainer final : public ContainerView {
public:
    explicit RouteContainer(QWidget* parent) : ContainerView(parent) { setObjectName(QStringLiteral("RouteContainer")); }

    void place()
    {
        if (view && isPlacing)
            view->setGeometry(placement.frame(size()));
    }

    RoutePlacement placement;
    QPointer<QWidget> view;
    bool isPlacing = true;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        ContainerView::resizeEvent(event);
        place();
    }
};

struct RouteView::Entry {
    QPointer<RouteContainer> container;
};

namespace {

constexpr double mainDuration = 0.4;
constexpr int popFadeMs = 200;
constexpr double snapshotInset = 0.1;

struct ShadowLook {
    double alpha;
    double offset;
    double blur;
};
constexpr ShadowLook lowShadow{0.01, 10, 10};
constexpr ShadowLook highShadow{0.16, 35, 35};

QColor baseColor()
{
    return toQColor(Theme::current().Base);
}

double mix(double from, double to, double progress)
{
    return from + (to - from) * progress;
}

QRect mixRects(const QRect& from, const QRect& to, double progress)
{
    return QRect(qRound(mix(from.x(), to.x(), progress)), qRound(mix(from.y(), to.y(), progress)),
                 qRound(mix(from.width(), to.width(), progress)), qRound(mix(from.height(), to.height(), progress)));
}

RoutableView* viewsOf(Routable& route)
{
    return dynamic_cast<RoutableView*>(&route);
}

// The transient views of one transition, removed together at its end.
struct TransitionViews {
    QPointer<ContainerView> shadow;
    QPointer<ContainerView> overlay;
    QPointer<ContainerView> snapshot;

    void remove() const
    {
        delete shadow.data();
        delete overlay.data();
        delete snapshot.data();
    }
};

// A view under the route's view, filled with Base, casting the shadow; it
// follows the view's frame.
ContainerView* makeShadow(RouteContainer& container, const ShadowLook& look)
{
    auto* shadow = new ContainerView(&container);
    shadow->setObjectName(QStringLiteral("Shadow"));
    shadow->setColor(baseColor());
    auto* effect = new QGraphicsDropShadowEffect(shadow);
    effect->setColor(QColor(0, 0, 0, qRound(look.alpha * 255)));
    effect->setOffset(0, look.offset);
    effect->setBlurRadius(look.blur);
    shadow->setGraphicsEffect(effect);
    if (container.view) {
        shadow->setGeometry(container.view->geometry());
        shadow->stackUnder(container.view);
    }
    shadow->show();
    return shadow;
}

// The shadow between two looks; `opacity` fades the shadow view with its
// shadow (its one graphics effect is the shadow).
void setShadowLook(ContainerView* shadow, const ShadowLook& from, const ShadowLook& to, double progress,
                   double opacity = 1)
{
    if (!shadow)
        return;
    if (opacity < 1) {
        QColor fill = baseColor();
        fill.setAlphaF(fill.alphaF() * opacity);
        shadow->setColor(fill);
    }
    if (auto* effect = qobject_cast<QGraphicsDropShadowEffect*>(shadow->graphicsEffect())) {
        effect->setColor(QColor(0, 0, 0, qRound(mix(from.alpha, to.alpha, progress) * opacity * 255)));
        effect->setOffset(0, mix(from.offset, to.offset, progress));
        effect->setBlurRadius(mix(from.blur, to.blur, progress));
    }
}

// A black view at the bottom of the container, darkening what lies under the
// moving screen.
ContainerView* makeOverlay(RouteContainer& container, double alpha)
{
    auto* overlay = new ContainerView(&container);
    overlay->setObjectName(QStringLiteral("Overlay"));
    overlay->shouldClickThrough = true;
    overlay->setColor(QColor(0, 0, 0, qRound(alpha * 255)));
    overlay->setGeometry(container.rect());
    overlay->lower();
    overlay->show();
    return overlay;
}

void setOverlayAlpha(ContainerView* overlay, double alpha)
{
    if (overlay)
        overlay->setColor(QColor(0, 0, 0, qRound(alpha * 255)));
}

// The snapshot of the route's snapshot view as a view the size of the
// snapshot, centred in `bounds`; none when there is nothing to capture.
ContainerView* makeSnapshot(Routable& route, RouteContainer& into, const QRect& bounds)
{
    RoutableView* views = viewsOf(route);
    QWidget* captured = views ? views->snapshotView() : nullptr;
    if (!captured)
        return nullptr;
    // Its visible rectangle grown by the inset, the view in the middle.
    const std::optional<QPixmap> shot = Snapshotter().snapshot(*captured, snapshotInset);
    if (!shot || shot->isNull())
        return nullptr;
    const QPixmap& image = *shot;
    const QSize size = image.deviceIndependentSize().toSize();
    auto* snapshot = new ContainerView(&into);
    snapshot->setObjectName(QStringLiteral("Snapshot"));
    snapshot->shouldClickThrough = true;
    snapshot->setImage(image);
    snapshot->setGeometry(QRect(bounds.x() + (bounds.width() - size.width()) / 2,
                                bounds.y() + (bounds.height() - size.height()) / 2, size.width(), size.height()));
    if (into.view)
        snapshot->stackUnder(into.view);
    snapshot->show();
    return snapshot;
}

} // namespace

RouteView::RouteView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RouteView"));
}

RouteView::~RouteView()
{
    for (auto& [route, entry] : entries_)
        if (entry->container && entry->container->view)
            entry->container->view->setParent(nullptr);
}

RouteView::Entry* RouteView::entry(const Routable& route) const
{
    auto found = entries_.find(&route);
    return found == entries_.end() || !found->second->container ? nullptr : found->second.get();
}

ContainerView* RouteView::container(const Routable& route) const
{
    Entry* found = entry(route);
    return found ? found->container.data() : nullptr;
}

void RouteView::addRoute(Routable& route)
{
    auto* container = new RouteContainer(this);
    container->setColor(baseColor());
    RoutableView* views = viewsOf(route);
    if (!views || !views->view())
        Logger::error({"Route has no view"});
    else {
        container->view = views->view();
        container->view->setParent(container);
        container->view->show();
    }
    container->setGeometry(rect());
    container->show();
    container->raise();
    auto added = std::make_unique<Entry>();
    added->container = container;
    entries_[&route] = std::move(added);
}

void RouteView::showRoute(Routable& route)
{
    if (Entry* found = entry(route)) {
        found->container->placement.fill();
        found->container->isPlacing = true;
        found->container->place();
    }
}

void RouteView::removeRoute(Routable& route)
{
    auto found = entries_.find(&route);
    if (found == entries_.end())
        return;
    if (RouteContainer* container = found->second->container) {
        if (container->view) {
            container->view->hide();
            container->view->setParent(nullptr);
        }
        delete container;
    }
    entries_.erase(found);
}

void RouteView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (auto& [route, entry] : entries_)
        if (entry->container)
            entry->container->setGeometry(rect());
}

void RouteView::animate(double seconds, const QEasingCurve& curve, std::function<void(double)> step,
                        std::function<void()> done)
{
    const int ms = seconds <= 0 ? 0 : qRound(seconds * 1000);
    if (ms == 0) {
        step(1);
        done();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [step](const QVariant& value) { step(value.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [step, done] {
        step(1);
        done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void RouteView::pushTransition(Routable& coveredRoute, Routable& incomingRoute, PushTransitionSteps steps)
{
    Entry* covered = entry(coveredRoute);
    Entry* incoming = entry(incomingRoute);
    if (!covered || !incoming || !incoming->container->view) {
        steps.willHide();
        steps.willAppear();
        steps.finished();
        return;
    }
    RouteContainer* container = incoming->container;
    QWidget* view = container->view;

    // Where the incoming screen starts: a frame the covered screen chooses,
    // or the default square.
    RoutableView* coveredViews = viewsOf(coveredRoute);
    if (!coveredViews || !coveredViews->layoutTransition(*view, incomingRoute.routeName(), container->placement))
        container->placement.install(&RoutePlacement::defaultSquare);
    container->place();
    container->isPlacing = false;

    TransitionViews transient;
    transient.snapshot = makeSnapshot(coveredRoute, *container, container->rect());
    transient.shadow = makeShadow(*container, lowShadow);
    transient.overlay = makeOverlay(*container, 0);

    steps.willHide();
    covered->container->hide();
    setFocus(Qt::OtherFocusReason);

    RoutableView* incomingViews = viewsOf(incomingRoute);
    QPointer<QWidget> focusView = incomingViews && incomingViews->focusView() ? incomingViews->focusView() : view;
    QPointer<RouteContainer> guard = container;
    QMetaObject::invokeMethod(
        this,
        [this, guard, focusView, transient, steps = std::move(steps)] {
            if (focusView && focusView->window()->isVisible())
                focusView->setFocus(Qt::OtherFocusReason);
            if (!guard || !guard->view) {
                transient.remove();
                steps.willAppear();
                steps.finished();
                return;
            }
            const QRect start = guard->view->geometry();
            const QRect end = guard->rect();
            const QRect snapshotStart = transient.snapshot ? transient.snapshot->geometry() : QRect();
            guard->placement.fill();
            steps.willAppear();
            const double overlayTarget = Theme::current().overlayOpacity;
            animate(
                animationDuration(mainDuration) / 1000.0, AnimationCurves::entry(),
                [guard, transient, start, end, snapshotStart, overlayTarget](double progress) {
                    if (!guard || !guard->view)
                        return;
                    const QRect frame = mixRects(start, end, progress);
                    guard->view->setGeometry(frame);
                    if (transient.shadow)
                        transient.shadow->setGeometry(frame);
                    setShadowLook(transient.shadow, lowShadow, highShadow, progress);
                    setOverlayAlpha(transient.overlay, overlayTarget * progress);
                    if (transient.snapshot) {
                        transient.snapshot->setGeometry(mixRects(snapshotStart, guard->rect(), progress));
                        setWidgetOpacity(transient.snapshot, 1 - progress);
                    }
                },
                [guard, transient, steps] {
                    transient.remove();
                    if (guard) {
                        guard->isPlacing = true;
                        guard->place();
                    }
                    steps.finished();
                });
        },
        Qt::QueuedConnection);
}

void RouteView::popTransition(Routable& leavingRoute, Routable& revealedRoute, PopTransitionSteps steps)
{
    Entry* leaving = entry(leavingRoute);
    Entry* revealed = entry(revealedRoute);
    if (revealed)
        revealed->container->show();
    if (!leaving || !revealed || !leaving->container->view) {
        steps.reveal();
        steps.willDisappear();
        steps.didDisappear();
        removeRoute(leavingRoute);
        if (steps.finished)
            steps.finished();
        return;
    }
    RouteContainer* container = leaving->container;
    steps.reveal();

    // The revealed screen's snapshot grows back from the container's size to
    // the size it was captured at; without one the leaving container turns
    // transparent and the revealed screen shows through it.
    TransitionViews transient;
    QRect snapshotTarget;
    transient.snapshot = makeSnapshot(revealedRoute, *container, revealed->container->rect());
    if (transient.snapshot) {
        snapshotTarget = transient.snapshot->geometry();
        transient.snapshot->setGeometry(revealed->container->rect());
        setWidgetOpacity(transient.snapshot, 0);
    } else {
        container->setColor(std::nullopt);
    }
    const double overlayStart = Theme::current().overlayOpacity;
    transient.overlay = makeOverlay(*container, overlayStart);
    transient.shadow = makeShadow(*container, highShadow);

    QPointer<RouteContainer> guard = container;
    const std::string leavingName = leavingRoute.routeName();
    RoutableView* revealedViews = viewsOf(revealedRoute);
    QPointer<QWidget> revealedAnchor = revealed->container.data();
    QMetaObject::invokeMethod(
        this,
        [this, guard, transient, snapshotTarget, overlayStart, leavingName, revealedViews, revealedAnchor,
         &leavingRoute, steps = std::move(steps)] {
            if (!guard || !guard->view) {
                transient.remove();
                steps.willDisappear();
                steps.didDisappear();
                if (steps.finished)
                    steps.finished();
                return;
            }
            const QRect start = guard->view->geometry();
            const bool placed = revealedAnchor && revealedViews &&
                                revealedViews->layoutTransition(*guard->view, leavingName, guard->placement);
            if (!placed)
                guard->placement.install(&RoutePlacement::defaultSquare);
            const QRect end = guard->placement.frame(guard->size());
            guard->isPlacing = false;
            steps.willDisappear();
            const QRect snapshotStart = transient.snapshot ? transient.snapshot->geometry() : QRect();
            const QEasingCurve main = AnimationCurves::entry();
            const QEasingCurve second = AnimationCurves::standard();
            animate(
                animationDuration(mainDuration) / 1000.0, QEasingCurve(QEasingCurve::Linear),
                [guard, transient, start, end, snapshotStart, snapshotTarget, overlayStart, placed, main,
                 second](double linear) {
                    if (!guard || !guard->view)
                        return;
                    const double moved = main.valueForProgress(linear);
                    const double faded = second.valueForProgress(linear);
                    const QRect frame = mixRects(start, end, moved);
                    guard->view->setGeometry(frame);
                    if (transient.snapshot) {
                        transient.snapshot->setGeometry(mixRects(snapshotStart, snapshotTarget, moved));
                        setWidgetOpacity(transient.snapshot, moved);
                    }
                    if (transient.shadow)
                        transient.shadow->setGeometry(frame);
                    setOverlayAlpha(transient.overlay, overlayStart * (1 - faded));
                    // Without a frame from the screen below, the leaving view
                    // and its shadow fade out as they shrink.
                    setShadowLook(transient.shadow, highShadow, lowShadow, faded, placed ? 1 : 1 - faded);
                    if (!placed)
                        setWidgetOpacity(guard->view, 1 - faded);
                },
                [this, guard, transient, &leavingRoute, steps] {
                    // The leaving container fades out over 0.2 s, also under reduced motion.
                    animate(
                        popFadeMs / 1000.0, AnimationCurves::standard(),
                        [guard](double progress) { setWidgetOpacity(guard, 1 - progress); },
                        [this, guard, transient, &leavingRoute, steps] {
                            transient.remove();
                            steps.didDisappear();
                            removeRoute(leavingRoute);
                            if (steps.finished)
                                steps.finished();
                        });
                });
        },
        Qt::QueuedConnection);
}

void RouteView::focus(Routable& route)
{
    RoutableView* views = viewsOf(route);
    if (!views)
        return;
    QWidget* target = views->focusView() ? views->focusView() : views->view();
    if (!target || target->window() == target || !target->window()->isVisible())
        return;
    target->setFocus(Qt::OtherFocusReason);
}

void RouteView::updateColors()
{
    const QColor base = baseColor();
    for (auto& [route, entry] : entries_)
        if (entry->container)
            entry->container->setColor(base);
}

} // namespace glyphora
