#include "detail/qt/DetailBodyView.h"

#include <gtest/gtest.h>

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
