#pragma once
// The scrolling body of the detail pane. It fills the pane from its very top
// down to the footer, and the header lies over its top edge; the document
// (the tab's view) starts below a top inset that follows the header's height
// as the header shrinks with scrolling. The scroll offset it reports is 0
// when the document is at its top.

#include "detail/DetailBodyGeometry.h"

#include <QScrollArea>

#include <functional>

class QVBoxLayout;

namespace glyphora {

class DetailBodyView : public QScrollArea {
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

    // Shows the tab's view (owned by the tab: the previous one is handed
    // back to no parent, not deleted). With allowsWide the document may be
    // wider than the body and scrolls horizontally.
    void setDocumentView(QWidget* document, bool allowsWide);
    QWidget* documentView() const { return document_; }

    // The scroll offset: 0 with the document at its top.
    double scrollOffset() const;
    // Scrolls without animation so that the document position y (in the
    // document's coordinates) lies just below the header, as high as the
    // header will be once scrolled there; answers that header height.
    double scrollDocumentYToTop(double y);
    // Scrolls so that the document's top is at the offset.
    void scrollToOffset(double offset);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMinimumHeight();

    QWidget* holder_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    QWidget* document_ = nullptr;
    std::function<void()> onScroll_;
    DetailBodyGeometry::HeaderHeight headerHeight_;
    double topInset_ = 0;
    double topHeaderHeight_ = 0;
};

} // namespace glyphora
