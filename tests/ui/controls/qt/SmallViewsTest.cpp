#include "ThemedShots.h"
#include "ui/theme/Theme.h"
#include "ui/controls/qt/AutoHeightTextView.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/TrackingView.h"
#include "ui/timing/qt/ViewAnimations.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace glyphora;

namespace {

class TrackingRecorder final : public TrackingViewOwner {
public:
    void trackingEntered(QWidget* row) override { events.push_back("enter " + row->objectName().toStdString()); }
    void trackingMoved(QWidget* row, QPoint) override { events.push_back("move " + row->objectName().toStdString()); }
    void trackingExited(QWidget* row) override { events.push_back("exit " + row->objectName().toStdString()); }
    std::vector<std::string> events;
};

// Rows 20 px high, one under the other, in a tracking view of 100 x 200
// shown through a viewport 60 px high.
struct TrackedRows {
    QScrollArea area;
    TrackingView* view = new TrackingView;
    std::vector<QWidget*> rows;

    TrackedRows()
    {
        view->resize(100, 200);
        for (int index = 0; index < 10; ++index) {
            auto* row = new QWidget(view);
            row->setObjectName(QStringLiteral("row%1").arg(index));
            row->setGeometry(0, index * 20, 100, 20);
            rows.push_back(row);
        }
        area.setWidget(view);
        area.setWidgetResizable(false);
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(100, 60);
        area.show();
    }
};

} // namespace

TEST(TrackingView, RowsGetTheirVisiblePartPlusTheMarginAndEventsNameTheRow)
{
    TrackedRows rows;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&rows.area));
    // Scrolled by 30: row 1 is half out of view, row 0 entirely.
    rows.area.verticalScrollBar()->setValue(30);
    updateTrackingAreasRecursively(&rows.area);

    const auto& trackers = rows.view->trackers();
    ASSERT_EQ(trackers.size(), 4u); // rows 1 to 4
    struct Expected {
        const char* row;
        QRect rect;
    };
    const Expected expected[] = {
        {"row1", QRect(0, 30, 100, 13)}, // 20..40 grown by 3, cut at the visible top 30
        {"row2", QRect(0, 37, 100, 26)},
        {"row3", QRect(0, 57, 100, 26)},
        {"row4", QRect(0, 77, 100, 13)}, // cut at the visible bottom 90
    };
    for (std::size_t index = 0; index < trackers.size(); ++index) {
        SCOPED_TRACE(expected[index].row);
        EXPECT_EQ(trackers[index].associatedView->objectName(), QString::fromLatin1(expected[index].row));
        EXPECT_EQ(trackers[index].rect, expected[index].rect);
    }

    TrackingRecorder recorder;
    rows.view->setOwner(&recorder);
    const auto move = [&](int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(10, y), rows.view->mapToGlobal(QPointF(10, y)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(rows.view, &event);
    };
    move(32);
    move(34);
    move(50); // row 2 (the margins overlap: the first row listed wins)
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(rows.view, &leave);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"enter row1", "move row1", "move row1", "exit row1",
                                                         "enter row2", "move row2", "exit row2"}));
    rows.view->setOwner(nullptr);
}

TEST(AutoHeightTextView, AsksForTheHeightOfItsText)
{
    AutoHeightTextView view;
    view.resize(200, 40);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int oneLine = view.sizeHint().height();
    view.setPlainText(QStringLiteral("one\ntwo\nthree\nfour"));
    const int fourLines = view.sizeHint().height();
    EXPECT_GT(fourLines, oneLine + 2 * view.fontMetrics().lineSpacing());
    // Narrower, a long line wraps: taller.
    view.setPlainText(QStringLiteral("a line long enough to wrap twice in a narrow view of some kind"));
    const int wide = view.sizeHint().height();
    view.resize(80, 40);
    QApplication::processEvents();
    EXPECT_GT(view.sizeHint().height(), wide);
    // The margins count too.
    EXPECT_GE(view.sizeHint().height(), static_cast<int>(view.contentHeight()));
}
