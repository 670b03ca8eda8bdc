#include "detail/qt/DetailBodyView.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glyphora {

DetailBodyView::DetailBodyView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("DetailBodyView"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The pane's own background shows through: no background of its own.
    viewport()->setAutoFillBackground(false);

    holder_ = new QWidget;
    holder_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(holder_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setWidget(holder_);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (onScroll_)
            onScroll_();
    });
}

void DetailBodyView::observeScrolling(std::function<void()> onScroll) { onScroll_ = std::move(onScroll); }

void DetailBodyView::setContentInsets(double now, double top, double expanded)
{
    (void)expanded;  // the scroll bar runs the whole height: nothing lies under the expanded header
    const double inset = DetailBodyGeometry::topInset(topInset_, top, now);
    topHeaderHeight_ = top;
    const int delta = static_cast<int>(std::lround(inset)) - static_cast<int>(std::lround(topInset_));
    topInset_ = inset;
    if (delta != 0) {
        const int value = verticalScrollBar()->value();
        layout_->setContentsMargins(0, static_cast<int>(std::lround(inset)), 0, 0);
        updateMinimumHeight();
        holder_->adjustSize();
        // The document keeps its place on screen: the offset moves with the inset.
        if (value > 0)
            verticalScrollBar()->setValue(value + delta);
    } else {
        updateMinimumHeight();
    }
}

void DetailBodyView::setDocumentView(QWidget* document, bool allowsWide)
{
    if (document_ == document)
        return;
    if (document_) {
        layout_->removeWidget(document_);
        document_->hide();
        document_->setParent(nullptr);
    }
    document_ = document;
    if (document_) {
        layout_->addWidget(document_);
        document_->show();
    }
    setHorizontalScrollBarPolicy(allowsWide ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    updateMinimumHeight();
}

double DetailBodyView::scrollOffset() const { return verticalScrollBar()->value(); }

double DetailBodyView::scrollDocumentYToTop(double y)
{
    const auto solution = DetailBodyGeometry::solveForHeader(y, topInset_, headerHeight_);
    scrollToOffset(solution.offset);
    return solution.headerHeight;
}

void DetailBodyView::scrollToOffset(double offset)
{
    verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
}

void DetailBodyView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateMinimumHeight();
}

void DetailBodyView::updateMinimumHeight()
{
    // The document is at least as tall as the body less a header at its top
    // size, so that a short tab can still scroll the header to that size.
    const int documentMinimum = viewport()->height() - static_cast<int>(std::lround(topHeaderHeight_));
    holder_->setMinimumHeight(std::max(0, static_cast<int>(std::lround(topInset_)) + documentMinimum));
}

} // namespace glyphora
