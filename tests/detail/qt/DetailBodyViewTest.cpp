#include "detail/qt/DetailBodyView.h"

#include "detail/qt/DetailScrolling.h"
#include "ui/frames/qt/FloatScroller.h"
#include "ui/frames/qt/ScrollRequests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include <QApplication>
#include <QScrollBar>
#include <QWidget>

namespace glyphora {
namespace {

TEST(DetailBodyView, DocumentKeepsItsPlaceOnScreenWhileTheInsetFollowsTheHeader)
{
    DetailBodyView body;
    body.resize(400, 300);
    QWidget document;
    document.setMinimumSize(200, 2000);
    body.setDocumentView(&document, false);
    // From nothing the inset grows up to the top-size header at most.
    body.setContentInsets(120, 100, 140);
    EXPECT_EQ(body.topInset(), 100);
    body.show();

    body.scrollToOffset(50);
    const QPoint before = document.mapTo(body.viewport(), QPoint(0, 0));
    body.setContentInsets(90, 80, 140);
    EXPECT_EQ(body.topInset(), 90);
    EXPECT_EQ(document.mapTo(body.viewport(), QPoint(0, 0)), before);
    EXPECT_EQ(body.scrollOffset(), 40);

    int scrolls = 0;
    body.observeScrolling([&scrolls] { ++scrolls; });
    body.scrollToOffset(120);
    EXPECT_EQ(scrolls, 1);
}

// The document runs under the header; the scroll bar starts below the
// header at its expanded height, and follows it when that changes.
TEST(DetailBodyView, TheScrollBarStartsBelowTheExpandedHeader)
{
    DetailBodyView body;
    body.resize(400, 300);
    QWidget document;
    document.setMinimumSize(200, 2000);
    body.setDocumentView(&document, false);
    body.show();
    for (const auto& [now, top, expanded] : std::vector<std::tuple<double, double, double>>{
             {120, 100, 140}, {90, 80, 140}, {60, 60, 60}, {0, 0, 0}}) {
        body.setContentInsets(now, top, expanded);
        QApplication::processEvents();
        const QScrollBar& bar = *body.verticalScrollBar();
        ASSERT_TRUE(bar.isVisible());
        EXPECT_EQ(bar.mapTo(&body, QPoint(0, 0)).y(), int(expanded)) << expanded;
        EXPECT_EQ(bar.mapTo(&body, QPoint(0, bar.height())).y(), body.height()) << "it reaches the bottom";
        EXPECT_EQ(body.viewport()->geometry().top(), 0) << "the document still scrolls under the header";
    }
}

// The body's scrollers float over it: with classic bars no track is drawn,
// and no track can be hidden by name.
TEST(DetailBodyView, ItsScrollersFloatOverTheBody)
{
    DetailBodyView body;
    for (QScrollBar* bar : {body.verticalScrollBar(), body.horizontalScrollBar()}) {
        auto* scroller = qobject_cast<FloatScroller*>(bar);
        ASSERT_TRUE(scroller);
        EXPECT_TRUE(scroller->floatLegacy());
        EXPECT_FALSE(scroller->preferenceKey().has_value());
    }
}

TEST(DetailBodyView, ScrollsAPositionToJustBelowTheHeader)
{
    DetailBodyView body;
    body.resize(400, 300);
    QWidget document;
    document.setMinimumSize(200, 3000);
    body.setDocumentView(&document, false);
    body.setContentInsets(80, 80, 80);
    body.setHeaderHeight([](double) { return 60.0; });
    body.show();

    const double header = body.scrollDocumentYToTop(500);
    EXPECT_EQ(header, 60);
    EXPECT_EQ(document.mapTo(body.viewport(), QPoint(0, 500)).y(), 60);
}

// A document with a cell deep inside it, in a body under a header.
struct HeaderedBody {
    DetailBodyView body;
    QWidget document;
    QWidget* cell = new QWidget(&document);
    explicit HeaderedBody(DetailBodyGeometry::HeaderHeight header)
    {
        body.resize(400, 300);
        document.setMinimumSize(200, 3000);
        cell->setGeometry(0, 500, 200, 30);
        body.setDocumentView(&document, false);
        body.setContentInsets(80, 80, 80);
        body.setHeaderHeight(std::move(header));
        body.show();
    }
    int cellTopOnScreen() const { return cell->mapTo(body.viewport(), QPoint(0, 0)).y(); }
};

TEST(DetailBodyView, ScrollRequestsFromInsideTheDocumentComeToRestBelowTheHeader)
{
    struct Case {
        const char* name;
        DetailBodyGeometry::HeaderHeight header;
        // The header's height where the cell comes to rest.
        double resting;
    };
    // The shrinking header rests where s - 80 + H(s) = 500, H(s) = 100 - s/10.
    const Case cases[] = {
        {"fixed", [](double) { return 60.0; }, 60},
        {"shrinking", [](double s) { return std::max(40.0, 100.0 - s / 10); }, 100.0 - 480.0 / 0.9 / 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeaderedBody w(c.header);
        // Walked up from the cell, the target moves up by the header.
        const QPoint target = offsetScrollTo(*w.cell, QPoint(0, 0), false);
        EXPECT_EQ(target, QPoint(0, -static_cast<int>(std::lround(c.resting))));
        EXPECT_NEAR(w.cellTopOnScreen(), c.resting, 1);

        // The tabs' own scrolling takes the same road.
        w.body.scrollToOffset(0);
        ASSERT_GT(w.cellTopOnScreen(), 300);
        scrollViewTo(&w.document, 500);
        EXPECT_NEAR(w.cellTopOnScreen(), c.resting, 1);
    }

    // Points of widgets outside the document are left as they are.
    HeaderedBody w([](double) { return 60.0; });
    EXPECT_EQ(w.body.adjustScrollTarget(QPoint(3, 7), w.body), QPoint(3, 7));
}

TEST(DetailBodyView, RectanglesUnderTheHeaderMoveByWhatWillCoverThem)
{
    HeaderedBody w([](double) { return 60.0; });
    // The inset stays at the top-size header, 80; the header is drawn 100 high now.
    w.body.setContentInsets(100, 80, 120);
    ASSERT_EQ(w.body.topInset(), 80);

    // Below the inset: unchanged.
    EXPECT_EQ(adjustRectToScrollTo(*w.cell, QRect(0, 0, 10, 10)), QRect(0, 0, 10, 10));
    // On screen under the header: moved by inset less the header now.
    w.body.scrollToOffset(550);
    // What the tab sees of itself: from the viewport's top, under the header too.
    const QRect visible = visibleRectOf(&w.document);
    EXPECT_EQ(visible.top(), 470);
    EXPECT_EQ(visible.height(), w.body.viewport()->height());
    ASSERT_LT(w.cellTopOnScreen(), 80);
    ASSERT_GE(w.cellTopOnScreen(), 0);
    EXPECT_EQ(adjustRectToScrollTo(*w.cell, QRect(0, 0, 10, 10)), QRect(0, -20, 10, 10));
    // Scrolled out of sight above: by inset less the header once there.
    w.body.scrollToOffset(1500);
    EXPECT_EQ(adjustRectToScrollTo(*w.cell, QRect(0, 0, 10, 10)), QRect(0, 20, 10, 10));
}

TEST(DetailBodyView, ReplacedDocumentIsHandedBackNotDeleted)
{
    DetailBodyView body;
    QWidget first;
    QWidget second;
    body.setDocumentView(&first, false);
    body.setDocumentView(&second, true);
    EXPECT_EQ(first.parentWidget(), nullptr);
    EXPECT_EQ(body.documentView(), &second);
    EXPECT_EQ(body.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

} // namespace
} // namespace glyphora
