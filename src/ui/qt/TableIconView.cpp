#include "ui/qt/TableIconView.h"

#include <QLabel>
#include <QPixmap>

namespace glyphora {

TableIconView::TableIconView(QWidget* parent) : QWidget(parent), imgView_(new QLabel(this))
{
    // Drops land on the table, not on the image.
    imgView_->setAcceptDrops(false);
    imgView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TableIconView::setImage(const QImage& image)
{
    image_ = image;
    imgView_->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
    updateGeometry();
    centreImage();
}

QSize TableIconView::sizeHint() const
{
    if (image_.isNull())
        return {0, 0};
    return image_.deviceIndependentSize().toSize();
}

void TableIconView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    centreImage();
}

void TableIconView::centreImage()
{
    const QSize size = sizeHint();
    imgView_->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

} // namespace glyphora
