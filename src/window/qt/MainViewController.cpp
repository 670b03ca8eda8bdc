#include "window/qt/MainViewController.h"

#include "navigation/qt/RoutableView.h"
#include "ui/alerts/qt/ModalController.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/qt/Skinnable.h"
#include "window/qt/MagnificationHandler.h"
#include "window/qt/RouteView.h"
#include "window/qt/RoutingDisplayable.h"
#include "window/qt/TitleItem.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QTimer>
#include <QWheelEvent>

namespace glyphora {

MainViewController::MainViewController(std::shared_ptr<Router> router, QWidget* parent)
    : ContainerView(parent), router_(std::move(router)), routeView_(new RouteView(this)), modalHost_(new QWidget(this))
{
    setObjectName(QStringLiteral("MainView"));
    modalHost_->setObjectName(QStringLiteral("modalHost"));
    modalHost_->hide();
    router_->setDelegate(this);
    updateColors();
}

MainViewController::~MainViewController()
{
    if (router_->delegate() == this)
        router_->setDelegate(nullptr);
    if (magnification_ && qApp)
        qApp->removeEventFilter(this);
}

RouteStage& MainViewController::routeStage()
{
    return *routeView_;
}

void MainViewController::routerDidChange(Routable& top, RouteTransition transition)
{
    if (display_) {
        if (router_->stack().size() < 2) {
            display_->setOnBack(nullptr);
        } else {
            QPointer<MainViewController> self = this;
            display_->setOnBack([self] {
                if (self)
                    self->router_->pop(nullptr, true);
            });
        }
        display_->titleItem().setTitle(toQString(windowTitle()), transition);
    }
    // A screen reader announces the screen on top (a font's detail) by its
    // title as the title item shows it ("All", not the tag's "#All").
    if (auto* routable = dynamic_cast<RoutableView*>(&top))
        if (QWidget* view = routable->view())
            view->setAccessibleName(toQString(TitleDisplay::of(router_->title()).text));
    if (onToolsDelegate)
        onToolsDelegate(top.toolsDelegate());
}

std::string MainViewController::windowTitle() const
{
    return MainViewTitle{isDraggingImport, sinkDragging, sinkTarget, router_->title()}.text();
}

void MainViewController::setDisplay(RoutingDisplayable* display)
{
    display_ = display;
    router_->notifyDelegate();
}

void MainViewController::setToolsView(QWidget* tools)
{
    if (tools_ && tools_ != tools)
        tools_->hide();
    tools_ = tools;
    if (tools_) {
        tools_->setParent(this);
        tools_->show();
    }
    layoutChildren();
}

void MainViewController::showModal(std::shared_ptr<ModalController> modal)
{
    if (modal_)
        modal_->hide();
    if (!modal)
        return;
    std::weak_ptr<ModalController> weak = modal;
    QPointer<MainViewController> self = this;
    // The routes take the focus back from the overlay; where the keys have
    // taken it elsewhere (Tab out of the card, F6), it stays there.
    modal->beforeHide = [self] {
        if (!self)
            return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus->window() != self->window() || self->modalHost_->isAncestorOf(focus))
            self->router_->focus();
    };
    modal->afterHide = [self, weak] {
        if (!self)
            return;
        // A newer overlay stays. The modal runs this closure from its own
        // animation's completion: it may not be destroyed under it, so it
        // leaves on the next turn.
        if (self->modal_ == weak.lock()) {
            std::shared_ptr<ModalController> leaving = std::move(self->modal_);
            self->modalHost_->hide();
            QTimer::singleShot(0, self.data(), [leaving = std::move(leaving)] {});
        }
    };
    modal_ = std::move(modal);
    modalHost_->show();
    modalHost_->raise();
    modal_->place(*modalHost_);
    modal_->show();
}

void MainViewController::updateColors()
{
    const Theme& theme = Theme::current();
    router_->updateColors();
    setColor(toQColor(theme.Base));
    if (auto* skinnable = dynamic_cast<Skinnable*>(tools_.data()))
        skinnable->applySkin(theme);
    if (modal_)
        modal_->hide();
}

void MainViewController::setMagnificationHandler(MagnificationHandler* handler)
{
    if (!magnification_ && handler && qApp)
        qApp->installEventFilter(this);
    else if (magnification_ && !handler && qApp)
        qApp->removeEventFilter(this);
    magnification_ = handler;
}

void MainViewController::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    layoutChildren();
}

void MainViewController::layoutChildren()
{
    const int toolsHeight = tools_ && !tools_->isHidden() ? tools_->sizeHint().height() : 0;
    if (tools_)
        tools_->setGeometry(0, 0, width(), toolsHeight);
    const QRect routes(0, toolsHeight, width(), std::max(0, height() - toolsHeight));
    routeView_->setGeometry(routes);
    modalHost_->setGeometry(routes);
}

bool MainViewController::event(QEvent* event)
{
    if (isThemeChange(event) && color() != toQColor(Theme::current().Base))
        updateColors();
    return ContainerView::event(event);
}

bool MainViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (!magnification_)
        return false;
    // The whole pinch (its begin and end too, which pass on) and the wheel
    // turned with Ctrl.
    const bool zoom = (event->type() == QEvent::NativeGesture &&
                       (static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::ZoomNativeGesture ||
                        static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::BeginNativeGesture ||
                        static_cast<QNativeGestureEvent*>(event)->gestureType() == Qt::EndNativeGesture)) ||
                      (event->type() == QEvent::Wheel &&
                       static_cast<QWheelEvent*>(event)->modifiers().testFlag(Qt::ControlModifier));
    if (!zoom)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != this && !isAncestorOf(widget)))
        return false;
    // A used event is accepted: the application hands an ignored wheel or
    // gesture on to the parents of its widget, through this filter again.
    if (!magnification_->handleMagnification(*static_cast<QInputEvent*>(event)))
        return false;
    event->accept();
    return true;
}

} // namespace glyphora
