#include "ui/frames/qt/SplitView.h"

#include "ui/theme/Theme.h"
#include "ui/timing/qt/AnimationCurves.h"
#include "ui/timing/qt/Animator.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/Skinnable.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

#include <QEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>
#include <utility>

namespace glyphora {

namespace N = SplitViewNotifications;

namespace {

// Whole pixels for a rectangle of the layout: its edges rounded, so that
// neighbouring rectangles keep touching.
QRect pixelRect(const Rect& rect)
{
    const int left = static_cast<int>(std::lround(rect.origin.x));
    const int top = static_cast<int>(std::lround(rect.origin.y));
    const int right = static_cast<int>(std::lround(rect.origin.x + rect.size.width));
    const int bottom = static_cast<int>(std::lround(rect.origin.y + rect.size.height));
    return {left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

Rect toRect(const QRect& rect)
{
    return {{double(rect.x()), double(rect.y())}, {double(rect.width()), double(rect.height())}};
}

QRect interpolated(const QRect& from, const QRect& to, double progress)
{
    const auto mix = [progress](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * progress)); };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

// The horizontal and vertical travel of a scroll event in pixels, positive
// when the fingers move right (or down). A device without pixel deltas
// reports eighths of a degree.
QPointF scrollTravel(const QWheelEvent& event)
{
    const QPointF pixels = event.pixelDelta();
    if (!pixels.isNull())
        return pixels;
    return QPointF(event.angleDelta()) / 8.0;
}

// Milliseconds without a plain horizontal wheel event that end a swipe made
// of them: touchpads send one every 10 to 20 ms while the fingers move.
constexpr int phaselessSwipePause = 150;

// Seconds a released swipe takes to settle.
constexpr double swipeSettleSeconds = 0.2;

} // namespace

SplitView::SplitView(QWidget* sidebarContent, QWidget* content, const SidebarSplitSettings& settings,
                     NotificationCenter& center, QWidget* parent)
    : ContainerView(parent), settings_(settings), center_(center), content_(content), sidebarContent_(sidebarContent)
{
    setObjectName(QStringLiteral("splitView"));
    sidebarUserSize_ = settings_.userSize();
    constraints_.sidebarWidth = std::isnan(settings_.initialWidth) ? 0 : std::max(settings_.initialWidth, 0.0);

    // The content lies lowest, the grabber on top of both panes.
    content_->setParent(this);
    sidebar_ = new QWidget(this);
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebarContent_->setParent(sidebar_);
    grabber_ = new Divider(this);
    grabber_->setObjectName(QStringLiteral("sidebarGrabber"));
    grabber_->setDelegate(this);
    swipeAnimator_ = new Animator(this);
    phaselessEnd_ = new QTimer(this);
    phaselessEnd_->setSingleShot(true);
    phaselessEnd_->setInterval(phaselessSwipePause);
    connect(phaselessEnd_, &QTimer::timeout, this, [this] { endPhaselessSwipe(); });
    sidebarAnimator_ = new Animator(this);

    setColor(toQColor(Theme::current().Base));
    layoutPanes();

    if (constraints_.sidebarWidth > 0) {
        post(N::sidebarWillReveal);
        post(N::sidebarWillExpand);
        post(N::sidebarDidExpand);
    } else {
        post(N::sidebarWillCollapse);
        post(N::sidebarDidCollapse);
    }
}

SplitView::~SplitView()
{
    // Nothing that ends with the children may call back into a half-destroyed
    // split view.
    grabber_->setDelegate(nullptr);
    if (observedWindow_)
        observedWindow_->removeEventFilter(this);
}

void SplitView::setGestureEnabled(bool enabled)
{
    gestureEnabled_ = enabled;
    if (!enabled)
        cancelSwipe();
}

void SplitView::post(const char* name, UserInfo userInfo) { center_.post(name, this, std::move(userInfo)); }

void SplitView::postUserSize() { post(N::setUserSidebarSize, {{N::sizeKey, sidebarUserSize_}}); }

// Layout

SidebarSplitLayout SplitView::currentLayout() const
{
    return layoutSidebarSplit({double(width()), double(height())}, constraints_, settings_, isRightToLeft());
}

double SplitView::paneWidth() const { return currentLayout().sidebar.size.width; }

void SplitView::layoutPanes()
{
    const SidebarSplitLayout layout = currentLayout();
    const QRect pane = pixelRect(layout.sidebar);
    if (pane.size() != sidebar_->size())
        post(N::sidebarWillSetFrame, {{N::widthKey, double(pane.width())}, {N::heightKey, double(pane.height())}});
    sidebar_->setGeometry(pane);
    sidebarContent_->setGeometry(pixelRect(layout.sidebarContent));
    content_->setGeometry(pixelRect(layout.content));
    grabber_->setGeometry(pixelRect(layout.grabber));
}

void SplitView::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    layoutPanes();
}

void SplitView::freezeContent()
{
    if (shouldFixFullWidth_ || !shouldTargetWindow_)
        constraints_.contentWidth.reset();
    else
        constraints_.contentWidth = currentLayout().content.size.width;
}

void SplitView::freezeSidebarContent()
{
    const double padding = settings_.usesSidebarPanel ? settings_.sidebarContentPadding : 0;
    constraints_.sidebarContentWidth = sidebarUserSize_ - padding;
}

void SplitView::unfreeze()
{
    constraints_.contentWidth.reset();
    constraints_.sidebarContentWidth.reset();
    layoutPanes();
}

// The window

QWidget* SplitView::hostWindow() const
{
    QWidget* top = window();
    return top == this ? nullptr : top;
}

std::optional<QRect> SplitView::windowFrameForSidebarWidth(double target) const
{
    QWidget* top = hostWindow();
    if (!top)
        return std::nullopt;
    const Rect frame = glyphora::windowFrameForSidebarWidth(toRect(top->geometry()), paneWidth(), target,
                                                            isRightToLeft());
    return pixelRect(frame);
}

bool SplitView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        observeWindow();
    if (isThemeChange(event))
        setColor(toQColor(Theme::current().Base));
    return ContainerView::event(event);
}

void SplitView::observeWindow()
{
    QWidget* top = hostWindow();
    if (top == observedWindow_)
        return;
    if (observedWindow_)
        observedWindow_->removeEventFilter(this);
    observedWindow_ = top;
    shouldFixFullWidth_ = top && top->windowState().testFlag(Qt::WindowFullScreen);
    if (top)
        top->installEventFilter(this);
}

bool SplitView::eventFilter(QObject* watched, QEvent* event)
{
    // The state changes before the window takes its full-screen frame.
    if (watched == observedWindow_ && event->type() == QEvent::WindowStateChange)
        shouldFixFullWidth_ = observedWindow_->windowState().testFlag(Qt::WindowFullScreen);
    return ContainerView::eventFilter(watched, event);
}

// Animated changes

SplitView::Restore SplitView::expandSidebar(std::optional<double> width, Completion completion)
{
    const double previous = !expandToken_ || expandToken_->isCancelled() ? paneWidth() : expandToken_->value;
    const double target = width.value_or(sidebarUserSize_);
    if (expandToken_)
        expandToken_->cancel();
    auto token = std::make_shared<ValueCancellationToken<double>>(target);
    expandToken_ = token;
    // The change this one supersedes ends first, so that what it lets go of
    // on ending does not undo the freezing below.
    supersedeSidebarAnimation();
    freezeContent();
    freezeSidebarContent();
    animateSidebar(target, [this, token, completion = std::move(completion)] {
        if (token->isCancelled())
            return;
        unfreeze();
        if (completion)
            completion();
        token->cancel();
    });
    QPointer<SplitView> self(this);
    return [self, previous](Completion restored) {
        if (self)
            self->expandSidebar(previous, std::move(restored));
    };
}

void SplitView::toggleSidebar()
{
    // The restore closure is not wanted: a toggle is undone by toggling again.
    // A change on its way counts as done: while the sidebar slides shut
    // without moving the window its width is not 0 yet, and a second toggle
    // opens it again.
    const bool closed = expandToken_ && !expandToken_->isCancelled() ? expandToken_->value <= 0 : isCollapsed();
    if (closed)
        expandSidebar();
    else
        expandSidebar(0.0);
}

void SplitView::animateSidebar(double width, Completion completion)
{
    if (std::isnan(width))
        width = 0;
    supersedeSidebarAnimation();
    const bool animateWindow = animatesWindow();
    cancelSwipe();
    const double target = std::floor(std::max(width, 0.0));
    const bool opens = width > 0;
    if (opens) {
        if (constraints_.sidebarWidth == 0)
            post(N::sidebarWillReveal);
        post(N::sidebarWillExpand);
    } else {
        post(N::sidebarWillCollapse);
    }
    auto finish = [this, opens, completion = std::move(completion)] {
        if (completion)
            completion();
        post(opens ? N::sidebarDidExpand : N::sidebarDidCollapse);
    };
    const double pane = paneWidth();
    if (pane == target) {
        // A superseded window animation may have stopped right there.
        if (!constraints_.sidebarWidthActive) {
            constraints_.sidebarWidth = target;
            constraints_.sidebarWidthActive = true;
        }
        finish();
        return;
    }

    auto token = std::make_shared<SimpleCancellationToken>();
    const double seconds = sidebarAnimationSeconds(pane, sidebarUserSize_);
    if (animateWindow) {
        windowAnimationToken_ = token;
        const QRect from = hostWindow()->geometry();
        const QRect to = windowFrameForSidebarWidth(target).value_or(from);
        // While the window moves, the frozen content width decides the
        // sidebar's width; the sidebar's own width holds again at the end.
        constraints_.sidebarWidthActive = false;
        constraints_.sidebarWidth = target;
        layoutPanes();
        QPointer<QWidget> top = hostWindow();
        runSidebarAnimation(
            seconds,
            [top, from, to](double progress) {
                if (top)
                    top->setGeometry(interpolated(from, to, progress));
            },
            [this, token, finish = std::move(finish)] {
                if (!token->isCancelled()) {
                    constraints_.sidebarWidthActive = true;
                    layoutPanes();
                }
                finish();
            });
    } else {
        const double from = constraints_.sidebarWidth;
        const double to = std::max(width, 0.0);
        runSidebarAnimation(
            seconds,
            [this, from, to](double progress) {
                constraints_.sidebarWidth = progress >= 1 ? to : from + (to - from) * progress;
                layoutPanes();
            },
            std::move(finish));
    }
}

void SplitView::supersedeSidebarAnimation()
{
    if (!animationDone_)
        return;
    // A change still running ends here, where it has got to, so that its did
    // notification comes before the next change's will notifications. Its
    // window animation is over: its end must not put back its target width.
    if (windowAnimationToken_)
        windowAnimationToken_->cancel();
    const double shownContentWidth = currentLayout().content.size.width;
    ++animationGeneration_;
    if (auto done = std::exchange(animationDone_, nullptr))
        done();
    // A stopped window animation leaves the content's width in charge, and
    // the ending change may have let go of it: it holds where it was shown.
    if (!constraints_.sidebarWidthActive)
        constraints_.contentWidth = shownContentWidth;
}

void SplitView::runSidebarAnimation(double seconds, std::function<void(double)> step, Completion done)
{
    const int milliseconds = animationDuration(seconds);
    if (milliseconds <= 0) {
        step(1);
        done();
        return;
    }
    const std::uint64_t generation = ++animationGeneration_;
    animationDone_ = std::move(done);
    sidebarAnimator_->run(
        milliseconds / 1000.0, AnimationCurves::standard(),
        [this, generation, step = std::move(step)](double progress) {
            if (generation == animationGeneration_)
                step(progress);
        },
        [this, generation] {
            if (generation != animationGeneration_)
                return;
            if (auto finished = std::exchange(animationDone_, nullptr))
                finished();
        });
}

void SplitView::setSidebarWidth(double width)
{
    if (std::isnan(width))
        width = 0;
    const double target = std::floor(std::max(width, 0.0));
    if (constraints_.sidebarWidth == target)
        return;
    if (constraints_.sidebarWidth == 0)
        post(N::sidebarWillReveal);
    if (animatesWindow()) {
        const std::optional<QRect> frame = windowFrameForSidebarWidth(target);
        constraints_.sidebarWidth = target;
        constraints_.sidebarWidthActive = true;
        if (frame)
            hostWindow()->setGeometry(*frame);
    } else {
        constraints_.sidebarWidth = std::max(width, 0.0);
    }
    layoutPanes();
}

// Dragging the grabber

bool SplitView::dividerMouseDown(const QMouseEvent& event)
{
    if (dragAction_)
        return false;
    cancelSwipe();
    dragStartWidth_ = paneWidth();
    dragAction_ = std::make_unique<MouseGesture>(event, dragStartWidth_, 1, 0, SidebarSplitSettings::dragMax,
                                                 screenPointOf);
    dragAction_->begin();
    freezeContent();
    return true;
}

bool SplitView::dividerMouseDragged(const QMouseEvent& event)
{
    if (!dragAction_ || !dragAction_->isActive() || dragAction_->isFinished())
        return false;
    dragAction_->track(event);
    using Direction = MouseGesture::Direction;
    const double dragged = dragAction_->value(isRightToLeft() ? Direction::west : Direction::east);
    setSidebarWidth(settings_.dragDisplayWidth(dragStartWidth_, dragged));
    sidebarUserSize_ = settings_.dragUserSize(dragged);
    postUserSize();
    return true;
}

bool SplitView::dividerMouseUp()
{
    if (!dragAction_ || !dragAction_->isActive() || dragAction_->isFinished())
        return false;
    dragAction_->finish();
    const double target = settings_.releaseWidth(constraints_.sidebarWidth, paneWidth());
    animateSidebar(target, [this, target] {
        dragAction_.reset();
        sidebarUserSize_ = settings_.dragUserSize(target);
        postUserSize();
        // A swipe the drag interrupted may have left the sidebar content
        // frozen too; after the drag both follow the panes again.
        unfreeze();
    });
    return true;
}

// Swiping

void SplitView::cancelSwipe()
{
    if (swipeToken_)
        swipeToken_->cancel();
}

void SplitView::wheelEvent(QWheelEvent* event)
{
    if (!gestureEnabled_ || dragAction_) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF travel = scrollTravel(*event);
    const Qt::ScrollPhase phase = event->phase();
    const bool tracking = swipe_ && !swipe_->hasEnded() && swipeToken_ && !swipeToken_->isCancelled();
    if (phase == Qt::NoScrollPhase) {
        phaselessWheel(travel, event->position().toPoint(), tracking);
        if (event->isAccepted() && !tracking && !phaselessSwipe_)
            event->ignore();
        return;
    }
    if (tracking && phase != Qt::ScrollBegin) {
        if (phase == Qt::ScrollUpdate)
            followSwipe(swipe_->change(travel.x()));
        else if (phase == Qt::ScrollEnd) {
            followSwipe(swipe_->end());
            settleSwipe();
        }
        // Momentum after the fingers lift is the settling's to show.
        return;
    }
    if (std::abs(travel.x()) <= std::abs(travel.y()))
        return;
    if (phase != Qt::ScrollBegin && phase != Qt::ScrollUpdate)
        return;
    if (scrollsHorizontallyAt(event->position().toPoint())) {
        // A view that scrolls sideways keeps its horizontal scrolling, even
        // at its edge, where it lets the event pass on.
        event->ignore();
        return;
    }
    startSwipe(travel.x());
}

void SplitView::phaselessWheel(QPointF travel, QPoint position, bool tracking)
{
    // A touchpad on X11 sends its two-finger scrolls as plain wheel events,
    // without the begin and end of the gesture: a run of them is one swipe,
    // and the fingers count as lifted once the events pause.
    if (tracking && phaselessSwipe_) {
        followSwipe(swipe_->change(travel.x()));
        phaselessEnd_->start();
        return;
    }
    if (std::abs(travel.x()) <= std::abs(travel.y()) || scrollsHorizontallyAt(position)) {
        phaselessSwipe_ = false;
        return;
    }
    phaselessSwipe_ = true;
    startSwipe(travel.x());
    phaselessEnd_->start();
}

void SplitView::endPhaselessSwipe()
{
    const bool tracking = swipe_ && !swipe_->hasEnded() && swipeToken_ && !swipeToken_->isCancelled();
    if (!phaselessSwipe_ || !tracking)
        return;
    phaselessSwipe_ = false;
    followSwipe(swipe_->end());
    settleSwipe();
}

bool SplitView::scrollsHorizontallyAt(QPoint position) const
{
    for (QWidget* widget = childAt(position); widget && widget != this; widget = widget->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget)) {
            const QScrollBar* bar = area->horizontalScrollBar();
            return area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
        }
    }
    return false;
}

void SplitView::startSwipe(double delta)
{
    cancelSwipe();
    swipeToken_ = std::make_shared<SimpleCancellationToken>();
    const SidebarSwipeRange range = sidebarSwipeRange(paneWidth(), sidebarUserSize_, !isRightToLeft());
    swipeStart_ = range.start;
    swipeAnnounced_ = false;
    swipe_.emplace(range.minAmount, range.maxAmount, sidebarUserSize_);
    followSwipe(swipe_->begin(delta));
}

void SplitView::followSwipe(const SidebarSwipe::Step& step)
{
    if (!swipeToken_ || swipeToken_->isCancelled() || !swipe_)
        return;
    const bool leftToRight = !isRightToLeft();
    switch (step.phase) {
    case SidebarSwipe::Phase::began:
        freezeContent();
        freezeSidebarContent();
        break;
    case SidebarSwipe::Phase::none:
        // The first settling step tells which way the sidebar goes. The
        // width it settles at decides, which holds in both layout directions
        // and when the fingers lifted right at a bound.
        if (!swipeAnnounced_) {
            swipeAnnounced_ = true;
            const double settled = sidebarSwipeWidth(swipeStart_, swipe_->settleTarget(), sidebarUserSize_, leftToRight);
            post(settled > 0 ? N::sidebarWillExpand : N::sidebarWillCollapse);
        }
        break;
    case SidebarSwipe::Phase::changed:
    case SidebarSwipe::Phase::ended:
        break;
    }
    const double width = sidebarSwipeWidth(swipeStart_, step.amount, sidebarUserSize_, leftToRight);
    setSidebarWidth(width);
    if (step.complete)
        animateSidebar(width, [this] { unfreeze(); });
}

void SplitView::settleSwipe()
{
    const std::shared_ptr<SimpleCancellationToken> token = swipeToken_;
    const int milliseconds = animationDuration(swipeSettleSeconds);
    if (milliseconds <= 0) {
        followSwipe(swipe_->settle(1));
        return;
    }
    swipeAnimator_->run(
        milliseconds / 1000.0, AnimationCurves::standard(),
        [this, token](double progress) {
            if (token == swipeToken_ && !token->isCancelled() && swipe_)
                followSwipe(swipe_->settle(progress));
        },
        {});
}

} // namespace glyphora
