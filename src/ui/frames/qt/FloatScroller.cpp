#include "ui/frames/qt/FloatScroller.h"

#include "foundation/Preferences.h"
#include "ui/base/qt/UiText.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace glyphora {

FloatScroller::FloatScroller(bool floatLegacy, std::optional<std::string> preferenceKey, Qt::Orientation orientation,
                             QWidget* parent)
    : QScrollBar(orientation, parent), floatLegacy_(floatLegacy), key_(std::move(preferenceKey))
{
}

bool FloatScroller::isOverlayStyle() const
{
    return style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0;
}

bool FloatScroller::isHidden() const
{
    if (!key_)
        return false;
    const auto hidden = Preferences::shared().stringArray(Preferences::hiddenScrollbars());
    return std::find(hidden.begin(), hidden.end(), *key_) != hidden.end();
}

bool FloatScroller::drawsTrack() const
{
    const bool overlay = isOverlayStyle();
    if (floatLegacy_ && !overlay)
        return false;
    return !(overlay && isHidden());
}

void FloatScroller::toggleHide()
{
    if (!key_)
        return;
    auto hidden = Preferences::shared().stringArray(Preferences::hiddenScrollbars());
    if (std::find(hidden.begin(), hidden.end(), *key_) == hidden.end())
        hidden.push_back(*key_);
    else
        std::erase(hidden, *key_);
    Preferences::shared().set(hidden, Preferences::hiddenScrollbars());
    update();
}

QMenu* FloatScroller::makeMenu()
{
    if (!key_ || !isOverlayStyle())
        return nullptr;
    auto* menu = new QMenu(this);
    QAction* hide = menu->addAction(uiText("scrollbar.hide", "Hide Scroll Bar", "Context menu item for hiding a scroll bar"));
    hide->setCheckable(true);
    hide->setChecked(isHidden());
    connect(hide, &QAction::triggered, this, [this] { toggleHide(); });
    return menu;
}

void FloatScroller::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu();
    if (!menu) {
        event->ignore();
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void FloatScroller::paintEvent(QPaintEvent* event)
{
    if (drawsTrack()) {
        QScrollBar::paintEvent(event);
        return;
    }
    // The knob alone.
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_ScrollBarSlider;
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
}

bool FloatScroller::passesThrough(const QPoint& position) const
{
    if (!isOverlayStyle() || !isHidden())
        return false;
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, position, this) != QStyle::SC_ScrollBarSlider;
}

void FloatScroller::forward(QMouseEvent* event)
{
    if (!passTarget_)
        return;
    const QPointF global = event->globalPosition();
    QMouseEvent copy(event->type(), passTarget_->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(passTarget_, &copy);
}

void FloatScroller::mousePressEvent(QMouseEvent* event)
{
    passTarget_ = nullptr;
    if (passesThrough(event->position().toPoint())) {
        // The content under the bar: the scroll area's viewport, else the parent.
        QWidget* target = parentWidget();
        for (QWidget* up = parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
                target = area->viewport();
                break;
            }
        passTarget_ = target;
        forward(event);
        return;
    }
    QScrollBar::mousePressEvent(event);
}

void FloatScroller::mouseMoveEvent(QMouseEvent* event)
{
    if (passTarget_) {
        forward(event);
        return;
    }
    QScrollBar::mouseMoveEvent(event);
}

void FloatScroller::mouseReleaseEvent(QMouseEvent* event)
{
    if (passTarget_) {
        forward(event);
        passTarget_ = nullptr;
        return;
    }
    QScrollBar::mouseReleaseEvent(event);
}

const char* FloatScroller::partDescription(QStyle::SubControl part)
{
    switch (part) {
    case QStyle::SC_None: return ".noPart";
    case QStyle::SC_ScrollBarSubPage: return ".decrementPage";
    case QStyle::SC_ScrollBarSlider: return ".knob";
    case QStyle::SC_ScrollBarAddPage: return ".incrementPage";
    case QStyle::SC_ScrollBarSubLine: return ".decrementLine";
    case QStyle::SC_ScrollBarAddLine: return ".incrementLine";
    case QStyle::SC_ScrollBarGroove: return ".knobSlot";
    default: return ".unknown";
    }
}

} // namespace glyphora
