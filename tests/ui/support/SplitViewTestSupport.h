#pragma once
// Helpers of the split view's widget tests: a record of the split view's
// notifications, a top-level window the split view fills (so that it grows
// and shrinks with the window), drags of the grabber in screen coordinates,
// and touchpad scroll events with phases.

#include "base/notify/NotificationCenter.h"
#include "ui/frames/SidebarSplit.h"
#include "ui/frames/qt/SplitView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

namespace glyphora::splittest {

namespace N = SplitViewNotifications;

// Every notification of the split view, in order; the pane's frame changes
// are kept apart, as their widths.
class SplitViewLog {
public:
    explicit SplitViewLog(NotificationCenter& center)
    {
        for (const char* name : {N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarDidExpand,
                                 N::sidebarWillCollapse, N::sidebarDidCollapse, N::setUserSidebarSize})
            tokens_.push_back(center.addObserver(name, nullptr, [this](const Notification& n) {
                names_.push_back(n.name);
                const auto size = n.userInfo.find(N::sizeKey);
                if (size != n.userInfo.end() && std::holds_alternative<double>(size->second))
                    userSizes_.push_back(std::get<double>(size->second));
            }));
        tokens_.push_back(center.addObserver(N::sidebarWillSetFrame, nullptr, [this](const Notification& n) {
            frameWidths_.push_back(std::get<double>(n.userInfo.at(N::widthKey)));
        }));
    }

    std::vector<std::string> take() { return std::exchange(names_, {}); }
    std::vector<double> takeUserSizes() { return std::exchange(userSizes_, {}); }
    std::vector<double> takeFrameWidths() { return std::exchange(frameWidths_, {}); }

private:
    std::vector<NotificationCenter::Token> tokens_;
    std::vector<std::string> names_;
    std::vector<double> userSizes_;
    std::vector<double> frameWidths_;
};

inline const std::vector<std::string> opened{N::sidebarWillReveal, N::sidebarWillExpand, N::sidebarDidExpand};
inline const std::vector<std::string> closed{N::sidebarWillCollapse, N::sidebarDidCollapse};

// Puts the view into `window` as its only content and shows the window with
// the given frame.
inline void showFilling(QWidget& window, QWidget& view, const QRect& frame)
{
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&view);
    window.setGeometry(frame);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// A drag of the grabber with the left button: pressed at its middle, moved by
// horizontal distances from there, released. The pointer is followed on the
// screen, as the window may grow under it.
class GrabberDrag {
public:
    explicit GrabberDrag(SplitView& view) : view_(view)
    {
        QWidget* grabber = view_.grabber();
        start_ = grabber->mapToGlobal(QPoint(grabber->width() / 2, grabber->height() / 2));
        last_ = start_;
        send(QEvent::MouseButtonPress, start_, Qt::LeftButton, Qt::LeftButton);
    }

    void moveBy(int travel)
    {
        last_ = start_ + QPoint(travel, 0);
        send(QEvent::MouseMove, last_, Qt::NoButton, Qt::LeftButton);
    }

    void release() { send(QEvent::MouseButtonRelease, last_, Qt::LeftButton, Qt::NoButton); }

private:
    void send(QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* grabber = view_.grabber();
        QMouseEvent event(type, QPointF(grabber->mapFromGlobal(global)), QPointF(global), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(grabber, &event);
    }

    SplitView& view_;
    QPoint start_;
    QPoint last_;
};

// Sends one touchpad scroll event to the view; answers whether it was taken.
inline bool scroll(QWidget& view, Qt::ScrollPhase phase, QPoint pixels)
{
    const QPointF position(view.width() / 2.0, view.height() / 2.0);
    QWheelEvent event(position, view.mapToGlobal(position), pixels, pixels * 2, Qt::NoButton, Qt::NoModifier, phase,
                      false);
    QApplication::sendEvent(&view, &event);
    return event.isAccepted();
}

} // namespace glyphora::splittest
