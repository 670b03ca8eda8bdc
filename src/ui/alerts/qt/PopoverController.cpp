#include "ui/alerts/qt/PopoverController.h"

#include "ui/alerts/qt/PopupFrame.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QCloseEvent>
#include <QFrame>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace glyphora {

namespace {
PopoverController* shownPopover = nullptr;
} // namespace

// Qt closes a popup on Escape and on a click outside it, and the frame on
// Tab or Shift+Tab past its ends: every close that the controller did not ask
// for is the user's.
class PopoverFrame final : public PopupFrame {
public:
    explicit PopoverFrame(PopoverController* controller)
        : PopupFrame(nullptr, Qt::FramelessWindowHint), controller_(controller)
    {
        setAttribute(Qt::WA_DeleteOnClose);
        setFrameShape(QFrame::StyledPanel);
    }

    void closeByProgram()
    {
        byProgram_ = true;
        close();
    }

    void detach() { controller_ = nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        PopupFrame::closeEvent(event);
        if (!event->isAccepted())
            return;
        if (auto* controller = std::exchange(controller_, nullptr))
            controller->frameClosed(!byProgram_);
    }

private:
    PopoverController* controller_;
    bool byProgram_ = false;
};

PopoverController::PopoverController(QWidget* content) : frame_(new PopoverFrame(this))
{
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(content);
}

PopoverController::~PopoverController()
{
    if (!frame_)
        return;
    frame_->detach();
    if (shownPopover == this)
        shownPopover = nullptr;
    frame_->closeByProgram();
}

void PopoverController::takeOver()
{
    if (shownPopover && shownPopover != this)
        shownPopover->close();
    shownPopover = this;
}

bool PopoverController::show(QWidget& view, const QRect& rect, PopoverEdge edge)
{
    if (!frame_ || !view.window()->isVisible())
        return false;
    takeOver();
    frame_->setAnchor(&view);
    frame_->adjustSize();
    const QRect global(view.mapToGlobal(rect.topLeft()), rect.size());
    const Rect anchor{{double(global.x()), double(global.y())}, {double(global.width()), double(global.height())}};
    const Size size{double(frame_->width()), double(frame_->height())};
    const auto placeIn = [&](const QRect& room) {
        return popoverplacement::popoverFrame(
            anchor, size, edge, Rect{{double(room.x()), double(room.y())}, {double(room.width()), double(room.height())}});
    };
    // Inside the window, unless it can only lie there over what it points at.
    Rect frame = placeIn(windowplacer::popupRoom(view, frame_->size()));
    if (popoverplacement::intersects(frame, anchor))
        frame = placeIn(windowplacer::popupScreen(view));
    frame_->move(QPointF(frame.origin.x, frame.origin.y).toPoint());
    frame_->show();
    return frame_ && frame_->isVisible();
}

void PopoverController::show(QWidget& anchor)
{
    if (!frame_)
        return;
    takeOver();
    frame_->setAnchor(&anchor);

    frame_->adjustSize();
    const QPoint at = windowplacer::popupPosition(anchor, frame_->size());
    frame_->move(at);
    frame_->show();
}

void PopoverController::close()
{
    if (frame_)
        frame_->closeByProgram();
}

QFrame* PopoverController::popover() const { return frame_.data(); }

PopoverController* PopoverController::shown() { return shownPopover; }

void PopoverController::frameClosed(bool byUser)
{
    // Everything is let go before the owner hears of it: onDismiss may
    // delete this controller.
    frame_ = nullptr;
    if (shownPopover == this)
        shownPopover = nullptr;
    std::function<void()> dismiss = std::exchange(onDismiss, nullptr);
    if (byUser && dismiss)
        dismiss();
}

} // namespace glyphora
