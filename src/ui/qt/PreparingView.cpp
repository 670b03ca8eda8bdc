#include "ui/qt/PreparingView.h"

#include "foundation/Logger.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace glyphora {

namespace preparing {

Rect toRect(const QRect& rect)
{
    return {{static_cast<double>(rect.x()), static_cast<double>(rect.y())},
            {static_cast<double>(rect.width()), static_cast<double>(rect.height())}};
}

QRect toQRect(const Rect& rect)
{
    const int left = static_cast<int>(std::floor(rect.origin.x));
    const int top = static_cast<int>(std::floor(rect.origin.y));
    const int right = static_cast<int>(std::ceil(rect.origin.x + rect.size.width));
    const int bottom = static_cast<int>(std::ceil(rect.origin.y + rect.size.height));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

bool isInHierarchy(const QWidget& view) { return view.window() && view.window()->isVisible(); }

std::vector<Preparable*> preparableChildren(const std::vector<QWidget*>& widgets)
{
    std::vector<Preparable*> children;
    for (QWidget* widget : widgets)
        if (auto* child = dynamic_cast<Preparable*>(widget))
            children.push_back(child);
    return children;
}

std::vector<QWidget*> childWidgets(const QWidget& view)
{
    std::vector<QWidget*> widgets;
    for (QObject* object : view.children())
        if (object->isWidgetType())
            widgets.push_back(static_cast<QWidget*>(object));
    return widgets;
}

} // namespace preparing

PreparingView::PreparingView(QWidget* parent) : QWidget(parent) {}

Rect PreparingView::preparableFrame() const { return preparing::toRect(geometry()); }

Rect PreparingView::prepare(const Rect& rect)
{
    if (!preparing::isInHierarchy(*this)) {
        Logger::debug({"view not in hierarchy", window() == this ? "no window" : "window hidden"});
        return rect;
    }
    return Preparable::prepareSubviews(preparing::preparableChildren(preparing::childWidgets(*this)), rect);
}

void PreparingView::prepareContent(const QRect& rect)
{
    if (!preparing::isInHierarchy(*this)) {
        Logger::debug({"content not in hierarchy", window() == this ? "no window" : "window hidden"});
        prepared_ = rect;
        return;
    }
    if (!parentWidget()) {
        prepared_ = rect;
        return;
    }
    prepared_ = preparing::toQRect(prepare(preparing::toRect(rect)));
}

void PreparingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    prepared_ = visibleRegion().boundingRect();
}

void PreparingView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    prepared_ = visibleRegion().boundingRect();
}

PreparingStackView::PreparingStackView(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void PreparingStackView::addView(QWidget* view) { layout()->addWidget(view); }

std::vector<QWidget*> PreparingStackView::views() const
{
    std::vector<QWidget*> widgets;
    for (int index = 0; index < layout()->count(); ++index)
        if (QWidget* widget = layout()->itemAt(index)->widget())
            widgets.push_back(widget);
    return widgets;
}

Rect PreparingStackView::preparableFrame() const { return preparing::toRect(geometry()); }

Rect PreparingStackView::prepare(const Rect& rect)
{
    if (!preparing::isInHierarchy(*this)) {
        Logger::debug({"stack not in hierarchy", window() == this ? "no window" : "window hidden"});
        return rect;
    }
    return Preparable::prepareSubviews(preparing::preparableChildren(views()), rect);
}

void PreparingStackView::prepareContent(const QRect& rect)
{
    if (shouldAutoPrepare)
        prepared_ = preparing::toQRect(prepare(preparing::toRect(rect)));
    else
        prepared_ = visibleRegion().boundingRect();
}

namespace {

// Follows one scroll area for as long as it lives.
class ScrollPreparation final : public QObject {
public:
    ScrollPreparation(QScrollArea& area, int margin) : QObject(&area), area_(&area), margin_(margin)
    {
        area.viewport()->installEventFilter(this);
        connect(area.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { request(); });
        connect(area.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { request(); });
        request();
    }

    void request()
    {
        if (!area_)
            return;
        QWidget* content = area_->widget();
        auto* preparing = dynamic_cast<PreparesContent*>(content);
        if (!preparing)
            return;
        const QRect visible(content->mapFrom(area_->viewport(), QPoint(0, 0)), area_->viewport()->size());
        preparing->prepareContent(visible.adjusted(-margin_, -margin_, margin_, margin_));
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            request();
        return false;
    }

private:
    QPointer<QScrollArea> area_;
    int margin_;
};

} // namespace

void prepareOnScroll(QScrollArea& area, int margin) { new ScrollPreparation(area, margin); }

} // namespace glyphora
