#include "ui/qt/AutoHeightTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>

#include <cmath>

namespace glyphora {

AutoHeightTextView::AutoHeightTextView(QWidget* parent) : QTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

double AutoHeightTextView::contentHeight() const
{
    return document()->size().height();
}

QSize AutoHeightTextView::sizeHint() const
{
    const QMargins margins = contentsMargins() + viewportMargins();
    const int height = static_cast<int>(std::ceil(contentHeight())) + margins.top() + margins.bottom();
    return {QTextEdit::sizeHint().width(), height};
}

QSize AutoHeightTextView::minimumSizeHint() const
{
    return {QTextEdit::minimumSizeHint().width(), sizeHint().height()};
}

void AutoHeightTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (event->size().width() != laidOutWidth_) {
        laidOutWidth_ = event->size().width();
        updateGeometry();
    }
}

} // namespace glyphora
