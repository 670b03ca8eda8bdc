#pragma once
// The scrolling body of the detail pane. It fills the pane from its very top
// down to the footer, and the header lies over its top edge; the document
// (the tab's view) starts below a top inset that follows the header's height
// as the header shrinks with scrolling. The scroll offset it reports is 0
// when the document is at its top.
//
// Scroll requests from inside the document (offsetScrollTo) come to rest
// just below the header, as tall as the header will be once scrolled
// there; rectangles about to be made visible keep clear of it too.

#include "detail/DetailBodyGeometry.h"
#include "ui/frames/qt/ScrollRequests.h"

#include <QScrollArea>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace glyphora {

class DetailBodyView : public QScrollArea, public ScrollTargetAdjusting {
    Q_OBJECT
public:
    explicit DetailBodyView(QWidget* parent = nullptr);

    // Called on every scroll step.
    void observeScrolling(std::function<void()> onScroll);
    // The header's height at a scroll offset; none counts as 0.
    void setHeaderHeight(DetailBodyGeometry::HeaderHeight headerHeight) { headerHeight_ = std::move(headerHeight); }

    // The header is `now` high; `top` and `expanded` are its heights with the
    // preview at its top and at its expanded size. The document stays where
    // it is on screen while the inset changes.
    void setContentInsets(double now, double top, double expanded);
    double topInset() const { return topInset_; }
    // The height of the header over the body now: what it covers of the viewport's top.
    double headerNow() const { return headerNow_; }

    // Shows the tab's view (owned by the tab: the previous one is handed
    // back to no parent, not deleted). With allowsWide the document may be
    // wider than the body and scrolls horizontally. A document that scrolls
    // itself fills the visible body exactly and the body shows no vertical
    // scroll bar, so that only the document's own one shows.
    void setDocumentView(QWidget* document, bool allowsWide, bool scrollsItself = false);
    bool documentScrollsItself() const { return documentScrollsItself_; }
    QWidget* documentView() const { return document_; }

    // The scroll offset: 0 with the document at its top.
    double scrollOffset() const;
    // Scrolls without animation so that the document position y (in the
    // document's coordinates) lies just below the header, as high as the
    // header will be once scrolled there; answers that header height.
    double scrollDocumentYToTop(double y);
    // Scrolls so that the document's top is at the offset.
    void scrollToOffset(double offset);

    // A point of a widget inside the document moves up by the header's
    // height there; widgets outside the document are left alone.
    QPoint adjustScrollTarget(QPoint target, QWidget& origin) override;
    // A rectangle that starts under the header moves by the difference
    // between the inset and the header that will cover it.
    QRect adjustScrollRect(QRect rect, QWidget& origin) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMinimumHeight();
    void settle();
    // The document position of a point of `origin`; none outside the document.
    std::optional<double> documentY(QWidget& origin, QPoint point) const;

    QWidget* holder_ = nullptr;
    // Above the vertical scroll bar, as tall as the expanded header: the bar
    // starts where the header can no longer cover it.
    QWidget* barTop_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* document_ = nullptr;
    bool documentScrollsItself_ = false;
    std::function<void()> onScroll_;
    DetailBodyGeometry::HeaderHeight headerHeight_;
    double topInset_ = 0;
    double topHeaderHeight_ = 0;
    // The header's height now.
    double headerNow_ = 0;
};

} // namespace glyphora
