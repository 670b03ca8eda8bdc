#include "detail/qt/DetailBodyView.h"

#include "ui/frames/qt/FloatScroller.h"

#include "ui/base/qt/UiText.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

// Holds the document below the top inset. Its height is at least its floor,
// without an explicit minimum height that would hide the document's own.
class DetailDocumentHolder final : public QWidget {
public:
    void setFloor(int floor)
    {
        if (floor == floor_)
            return;
        floor_ = floor;
        updateGeometry();
    }
    // Pinned, the holder is exactly as tall as its floor, whatever its
    // document would like.
    void setPinned(bool pinned)
    {
        if (pinned == pinned_)
            return;
        pinned_ = pinned;
        updateGeometry();
    }
    QSize minimumSizeHint() const override { return withFloor(pinned_ ? QSize(0, 0) : QWidget::minimumSizeHint()); }
    QSize sizeHint() const override { return withFloor(pinned_ ? QSize(0, 0) : QWidget::sizeHint()); }

private:
    QSize withFloor(QSize size) const
    {
        size.setHeight(std::max(size.height(), floor_));
        return size;
    }
    int floor_ = 0;
    bool pinned_ = false;
};

} // namespace

DetailBodyView::DetailBodyView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("DetailBodyView"));
    // It takes the focus to scroll the tab with the keys.
    setAccessibleName(uiText("detail.body.name", "Font Details", "Name of the detail's scrolling body for screen readers"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Scrollers that float over the body: with classic bars the track is
    // not drawn.
    setVerticalScrollBar(new FloatScroller(true, std::nullopt, Qt::Vertical));
    setHorizontalScrollBar(new FloatScroller(true, std::nullopt, Qt::Horizontal));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The pane's own background shows through: no background of its own.
    viewport()->setAutoFillBackground(false);

    holder_ = new DetailDocumentHolder;
    holder_->setAutoFillBackground(false);
    layout_ = new QVBoxLayout(holder_);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    setWidget(holder_);

    barTop_ = new QWidget;
    barTop_->setAttribute(Qt::WA_TransparentForMouseEvents);
    barTop_->setFixedSize(0, 0);
    addScrollBarWidget(barTop_, Qt::AlignTop);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (onScroll_)
            onScroll_();
    });
}

void DetailBodyView::observeScrolling(std::function<void()> onScroll) { onScroll_ = std::move(onScroll); }

void DetailBodyView::setContentInsets(double now, double top, double expanded)
{
    // The document scrolls under the header, the scroll bar only below its
    // expanded height, so that the header never hides the bar's top.
    const int barTop = std::max(0, static_cast<int>(std::lround(expanded)));
    if (barTop_->height() != barTop)
        barTop_->setFixedSize(0, barTop);
    const double inset = DetailBodyGeometry::topInset(topInset_, top, now);
    topHeaderHeight_ = top;
    headerNow_ = now;
    const int delta = static_cast<int>(std::lround(inset)) - static_cast<int>(std::lround(topInset_));
    topInset_ = inset;
    if (delta != 0) {
        const int value = verticalScrollBar()->value();
        layout_->setContentsMargins(0, static_cast<int>(std::lround(inset)), 0, 0);
        updateMinimumHeight();
        settle();
        // The document keeps its place on screen: the offset moves with the inset.
        if (value > 0)
            verticalScrollBar()->setValue(value + delta);
    } else {
        updateMinimumHeight();
    }
}

void DetailBodyView::setDocumentView(QWidget* document, bool allowsWide, bool scrollsItself)
{
    if (document_ == document)
        return;
    documentScrollsItself_ = document && scrollsItself;
    static_cast<DetailDocumentHolder*>(holder_)->setPinned(documentScrollsItself_);
    setVerticalScrollBarPolicy(documentScrollsItself_ ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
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
    settle();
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
    settle();
    verticalScrollBar()->setValue(static_cast<int>(std::lround(offset)));
}

std::optional<double> DetailBodyView::documentY(QWidget& origin, QPoint point) const
{
    if (&origin != holder_ && !holder_->isAncestorOf(&origin))
        return std::nullopt;
    // The document starts below the inset in the holder.
    return origin.mapTo(holder_, point).y() - topInset_;
}

QPoint DetailBodyView::adjustScrollTarget(QPoint target, QWidget& origin)
{
    const std::optional<double> y = documentY(origin, target);
    if (!y)
        return target;
    const auto solution = DetailBodyGeometry::solveForHeader(*y, topInset_, headerHeight_);
    return {target.x(), target.y() - static_cast<int>(std::lround(solution.headerHeight))};
}

QRect DetailBodyView::adjustScrollRect(QRect rect, QWidget& origin)
{
    const std::optional<double> y = documentY(origin, rect.topLeft());
    if (!y)
        return rect;
    const QPoint onScreen = origin.mapTo(viewport(), rect.topLeft());
    if (onScreen.y() >= topInset_)
        return rect;
    // On screen now, the header as it is drawn covers it; further away,
    // the header as it will be once scrolled there.
    const double header = viewport()->rect().contains(onScreen)
                              ? headerNow_
                              : DetailBodyGeometry::solveForHeader(*y, topInset_, headerHeight_).headerHeight;
    return rect.translated(0, static_cast<int>(std::lround(topInset_ - header)));
}

void DetailBodyView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    updateMinimumHeight();
}

void DetailBodyView::settle()
{
    // The pane scrolls right after it changes the document or the inset:
    // the holder's size and the scroll range must follow at once, not on
    // the next layout pass.
    layout_->activate();
    setWidgetResizable(true);
}

void DetailBodyView::updateMinimumHeight()
{
    // The document is at least as tall as the body less a header at its top
    // size, so that a short tab can still scroll the header to that size.
    const int documentMinimum = viewport()->height() - static_cast<int>(std::lround(topHeaderHeight_));
    static_cast<DetailDocumentHolder*>(holder_)->setFloor(
        std::max(0, static_cast<int>(std::lround(topInset_)) + documentMinimum));
}

} // namespace glyphora
