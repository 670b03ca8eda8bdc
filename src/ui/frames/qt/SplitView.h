#pragma once
// The two panes of the main window (and of the pairing studio): the sidebar
// on the leading side and the content filling the rest, laid out by the view
// itself (ui/frames/SidebarSplit.h holds the arithmetic). An 8 pixel grabber at the
// sidebar's trailing edge resizes it by dragging; a horizontal two-finger
// swipe opens or closes it (with its scroll phases, or, as X11 delivers it,
// as a run of plain horizontal wheel events that ends when they pause); expandSidebar() animates it open or closed. While
// the window is not in full screen, the window grows or shrinks with the
// sidebar so that the content keeps its width.
//
// Every change is announced on the notification centre with the split view
// as sender (names in ui/frames/SidebarSplit.h):
//   at creation: will-reveal, will-expand, did-expand for an open sidebar,
//   will-collapse, did-collapse for a closed one;
//   an animated change: will-reveal when a closed sidebar opens, then
//   will-expand (or will-collapse for a width of 0), and did-expand (or
//   did-collapse) when it ends. An animation superseded by another posts its
//   did notification at that moment, before the new one's will
//   notifications, so the last did notification tells the final state;
//   a drag: will-reveal when it opens a closed sidebar, and the user's new
//   width (set-user-sidebar-size) at every step and on release;
//   a swipe: will-reveal when it opens, will-expand or will-collapse when the
//   fingers lift, then the animated change that finishes it;
//   sidebarWillSetFrame whenever the sidebar pane is about to change size.
//
// Animations take no time under reduced motion: they then end, completions
// and did notifications included, before the call that started them returns.
// Main thread only.

#include "foundation/CancellationToken.h"
#include "base/notify/NotificationCenter.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/frames/SidebarSwipe.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/controls/qt/Divider.h"
#include "ui/gestures/qt/MouseGesture.h"

#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace glyphora {

class Animator;

class SplitView : public ContainerView, private DividerDelegate {
public:
    using Completion = std::function<void()>;
    // Runs expandSidebar() again toward the width the sidebar had, or was
    // heading for, before the call that returned it; does nothing once the
    // split view is gone.
    using Restore = std::function<void(Completion)>;

    // Takes both views as children. Posts the creation notifications.
    SplitView(QWidget* sidebarContent, QWidget* content, const SidebarSplitSettings& settings,
              NotificationCenter& center = NotificationCenter::defaultCenter(), QWidget* parent = nullptr);
    ~SplitView() override;

    // The sidebar's width as last set (0: closed); it holds before the first
    // layout too.
    double sidebarWidth() const { return constraints_.sidebarWidth; }
    bool isCollapsed() const { return constraints_.sidebarWidth == 0; }
    // The width the sidebar pane has in the current layout.
    double paneWidth() const;
    double sidebarUserSize() const { return sidebarUserSize_; }
    const SidebarSplitSettings& settings() const { return settings_; }

    bool isGestureEnabled() const { return gestureEnabled_; }
    // Turning the gesture off stops a running swipe.
    void setGestureEnabled(bool enabled);

    // Whether the window is in full screen, where the window keeps its frame
    // and the content its free width.
    bool isFullScreenFixed() const { return shouldFixFullWidth_; }
    // Whether opening and closing the sidebar resizes the window so that the
    // content keeps its width (the default). Off, the window keeps its frame
    // and the content takes the room the sidebar gives up or needs.
    bool shouldTargetWindow() const { return shouldTargetWindow_; }
    void setShouldTargetWindow(bool target) { shouldTargetWindow_ = target; }

    // Animates the sidebar to `width` (the user's width when absent; 0 or
    // less closes it) and then calls `completion`, unless another expansion
    // has superseded this one by then.
    Restore expandSidebar(std::optional<double> width = std::nullopt, Completion completion = {});
    // Opens a closed sidebar to the user's width and closes an open one,
    // animated as expandSidebar() is.
    void toggleSidebar();

    QWidget* sidebarPane() const { return sidebar_; }
    QWidget* grabber() const { return grabber_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dividerMouseDown(const QMouseEvent& event) override;
    bool dividerMouseDragged(const QMouseEvent& event) override;
    bool dividerMouseUp() override;

    bool isRightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    SidebarSplitLayout currentLayout() const;
    void layoutPanes();
    void post(const char* name, UserInfo userInfo = {});
    void postUserSize();

    void freezeContent();
    void freezeSidebarContent();
    void unfreeze();

    // The window the split view sits in (null when it is its own window).
    QWidget* hostWindow() const;
    std::optional<QRect> windowFrameForSidebarWidth(double target) const;
    bool animatesWindow() const { return shouldTargetWindow_ && !shouldFixFullWidth_ && hostWindow() != nullptr; }

    void animateSidebar(double width, Completion completion);
    // Ends the running sidebar animation where it has got to, for another
    // change that replaces it: its completion runs now.
    void supersedeSidebarAnimation();
    void runSidebarAnimation(double seconds, std::function<void(double)> step, Completion done);
    // Sets the width at once (drags and swipes).
    void setSidebarWidth(double width);

    // Whether the view under `position` (in the split view) sits in a scroll
    // area that can scroll horizontally: a swipe there is that view's.
    bool scrollsHorizontallyAt(QPoint position) const;
    void cancelSwipe();
    void startSwipe(double delta);
    // Wheel events without a scroll phase (two-finger scrolls on X11).
    void phaselessWheel(QPointF travel, QPoint position, bool tracking);
    void endPhaselessSwipe();
    void followSwipe(const SidebarSwipe::Step& step);
    void settleSwipe();

    // Follows full screen of the window the split view is in.
    void observeWindow();

    SidebarSplitSettings settings_;
    NotificationCenter& center_;
    QWidget* content_;
    QWidget* sidebar_;
    QWidget* sidebarContent_;
    Divider* grabber_;
    SidebarSplitConstraints constraints_;
    double sidebarUserSize_ = 0;
    bool gestureEnabled_ = true;
    bool shouldFixFullWidth_ = false;
    bool shouldTargetWindow_ = true;
    QPointer<QWidget> observedWindow_;

    std::unique_ptr<MouseGesture> dragAction_;
    double dragStartWidth_ = 0;

    std::optional<SidebarSwipe> swipe_;
    std::shared_ptr<SimpleCancellationToken> swipeToken_;
    double swipeStart_ = 0;
    bool swipeAnnounced_ = false;
    Animator* swipeAnimator_;
    // The running swipe is made of wheel events without phases; the timer
    // ends it when they pause.
    bool phaselessSwipe_ = false;
    QTimer* phaselessEnd_;

    std::shared_ptr<ValueCancellationToken<double>> expandToken_;
    std::shared_ptr<SimpleCancellationToken> windowAnimationToken_;
    Animator* sidebarAnimator_;
    std::uint64_t animationGeneration_ = 0;
    Completion animationDone_;
};

} // namespace glyphora
