#include "sidebar/qt/NewTagDropContainer.h"

#include "ui/drag/DragSequence.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/PasteboardTypes.h"
#include "ui/base/qt/QtConversions.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace glyphora {

NewTagDropContainer::NewTagDropContainer(QWidget* parent) : ContainerView(parent)
{
    setObjectName(QStringLiteral("newTagDropContainer"));
    shouldClickThrough = true;
    setAcceptDrops(true);
}

void NewTagDropContainer::setButton(ColorButton* button)
{
    if (button_ == button)
        return;
    if (button_) {
        button_->hide();
        button_->setParent(nullptr);
        button_->deleteLater();
    }
    button_ = button;
    if (button_) {
        button_->setParent(this);
        button_->show();
        placeButton();
    }
}

void NewTagDropContainer::placeButton()
{
    if (!button_)
        return;
    const int height = std::max(0, this->height() - 10);
    const int width = std::max(button_->sizeHint().width(), 1);
    button_->setGeometry((this->width() - width) / 2, 5, width, height);
}

void NewTagDropContainer::resizeEvent(QResizeEvent* event)
{
    ContainerView::resizeEvent(event);
    placeButton();
}

void NewTagDropContainer::setDropping(bool dropping)
{
    if (dropping == isDropping_)
        return;
    isDropping_ = dropping;
    const Theme& theme = Theme::current();
    if (dropping) {
        setColor(toQColor(theme.PopoverBase));
        if (button_) {
            button_->setPressedColor(toQColor(theme.Primary));
            button_->setDown(true);
            button_->setEnabled(true);
        }
    } else {
        if (button_) {
            button_->setOn(false);
            button_->setDown(false);
            button_->setEnabled(true);
        }
        setColor(std::nullopt);
    }
    update();
    if (button_)
        button_->update();
}

bool NewTagDropContainer::accepts(const QDropEvent& event) const
{
    const QMimeData* data = event.mimeData();
    if (!data || (!data->hasFormat(fontItemMimeType()) && !data->hasUrls()))
        return false;
    return allowsInternalDrop(event);
}

void NewTagDropContainer::dragEnterEvent(QDragEnterEvent* event)
{
    if (!accepts(*event)) {
        event->ignore();
        return;
    }
    setDropping(true);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NewTagDropContainer::dragMoveEvent(QDragMoveEvent* event)
{
    const bool acceptable = accepts(*event);
    setDropping(acceptable);
    if (!acceptable) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void NewTagDropContainer::dragLeaveEvent(QDragLeaveEvent* event)
{
    setDropping(false);
    ContainerView::dragLeaveEvent(event);
}

void NewTagDropContainer::dropEvent(QDropEvent* event)
{
    setDropping(false);
    DroppedItems items;
    items.sequence = newDragSequence();
    items.fontIDs = fontItemIDs(event->mimeData());
    // Other programs' files only from this machine; a drag that started
    // here carries copies of library fonts, never files to import.
    if (!event->source())
        items.files = fileURLs(event->mimeData());
    if (performDrop) {
        DropResultPromise promise = performDrop(std::move(items));
        if (auto* source = FontDragSource::of(*event))
            source->completion().setPerformingOperation(promise);
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

} // namespace glyphora
