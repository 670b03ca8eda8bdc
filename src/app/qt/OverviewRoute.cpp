#include "app/qt/OverviewRoute.h"

#include "navigation/Router.h"
#include "window/qt/OverviewContent.h"

#include <QResizeEvent>

namespace glyphora {

OverviewRoute::OverviewRoute(std::weak_ptr<Router> router) : router_(std::move(router))
{
    setObjectName(QStringLiteral("overviewRoute"));
}

OverviewRoute::~OverviewRoute()
{
    // The controller deletes its view; it must not go with this widget.
    if (shown_)
        shown_->setParent(nullptr);
}

void OverviewRoute::show(const std::shared_ptr<OverviewControlling>& controller)
{
    auto* content = dynamic_cast<OverviewContent*>(controller.get());
    QWidget* next = content ? &content->view() : nullptr;
    if (shown_ && shown_ != next) {
        shown_->hide();
        shown_->setParent(nullptr);
    }
    controller_ = controller;
    shown_ = next;
    if (!next)
        return;
    content->setZoomTarget(zoomTarget_);
    next->setParent(this);
    next->setGeometry(rect());
    next->show();
}

void OverviewRoute::setZoomTarget(Magnifyable* target)
{
    zoomTarget_ = target;
    if (OverviewContent* shown = content())
        shown->setZoomTarget(target);
}

OverviewContent* OverviewRoute::content() const
{
    auto controller = controller_.lock();
    return shown_ ? dynamic_cast<OverviewContent*>(controller.get()) : nullptr;
}

std::string OverviewRoute::title() const
{
    auto overview = overview_.lock();
    return overview ? overview->title() : Router::emptyTitle;
}

ToolsDelegate* OverviewRoute::toolsDelegate()
{
    return content();
}

void OverviewRoute::notifyDelegate()
{
    if (auto router = router_.lock())
        router->notifyDelegate();
}

void OverviewRoute::replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion)
{
    show(controller);
    // The title and the toolbar's content follow the new controller.
    notifyDelegate();
    if (completion)
        completion();
}

void OverviewRoute::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    if (shown_)
        shown_->setGeometry(rect());
}

} // namespace glyphora
