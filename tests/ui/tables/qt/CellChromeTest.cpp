#include "ui/grid/qt/ActivationIndicator.h"
#include "ui/tables/qt/TableHeaderView.h"
#include "ui/theme/qt/TemplateImages.h"

#include "qt/EventWaits.h"
#include "qt/SaveShot.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

// A cell stand-in that paints its indicator as the preview cell does.
class IndicatorHost : public QWidget {
public:
    explicit IndicatorHost(bool rtl) : indicator(rtl)
    {
        resize(200, 100);
        indicator.setHost(this);
        indicator.setPosition(QPointF(rtl ? 196 : 4, 10));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(40, 40, 40));
        indicator.paint(painter);
    }
    ActivationIndicator indicator;
};

TEST(ActivationIndicatorTest, AnswersItsCornerOnEitherSide)
{
    IndicatorHost ltr(false);
    EXPECT_TRUE(ltr.indicator.contains(QPointF(24, 27)));
    EXPECT_FALSE(ltr.indicator.contains(QPointF(24, 28)));
    EXPECT_EQ(ltr.indicator.iconFrame(), QRectF(4, 10, 14, 14));
    IndicatorHost rtl(true);
    EXPECT_TRUE(rtl.indicator.contains(QPointF(180, 10)));
    EXPECT_FALSE(rtl.indicator.contains(QPointF(10, 10)));
    EXPECT_EQ(rtl.indicator.iconFrame(), QRectF(182, 10, 14, 14));

    ActivationIndicator unplaced(true); // no host: a width of 0
    EXPECT_TRUE(unplaced.contains(QPointF(-10, 10)));
    EXPECT_FALSE(unplaced.contains(QPointF(-30, 10)));
}

TEST(ActivationIndicatorTest, ShowsTheIconInItsTint)
{
    IndicatorHost host(false);
    host.indicator.icon = QStringLiteral("activatedFullTemplate");
    host.indicator.iconColor = QColor(0, 200, 0);
    host.indicator.updateContents();
    EXPECT_EQ(host.indicator.contents().devicePixelRatio(), host.devicePixelRatioF());
    const QImage drawn = host.grab().toImage();
    EXPECT_EQ(drawn.pixelColor(11, 17), QColor(0, 200, 0)); // the icon's centre
    EXPECT_EQ(drawn.pixelColor(30, 17), QColor(40, 40, 40));

    host.indicator.iconColor = QColor(200, 0, 0);
    host.indicator.updateContents();
    EXPECT_EQ(host.grab().toImage().pixelColor(11, 17), QColor(200, 0, 0));

    // Every activation picture exists; an unknown name has none.
    for (const char* name : {"bulletMiniTemplate", "bulletMiniHalfTemplate", "activatedFullTemplate",
                             "activatedFullTempTemplate", "activatedHalfTemplate", "activatedHalfTempTemplate",
                             "activatedNoneTemplate", "activatedLockTemplate", "lockedMiniTemplate",
                             "questionMiniTemplate", "activatedMiniTemplate", "minusMiniTemplate",
                             "activatedMinusTemplate", "compareMini"})
        EXPECT_FALSE(templateImage(QString::fromLatin1(name), 2).isNull()) << name;
    EXPECT_TRUE(templateImage(QStringLiteral("noSuchTemplate"), 1).isNull());
    EXPECT_EQ(templateImage(QStringLiteral("bulletMiniTemplate"), 2).size(), QSize(28, 28));
}

TEST(ActivationIndicatorTest, APulseNeedsAHostAndLeavesNothingBehind)
{
    ActivationIndicator loose(false);
    loose.pulse(Qt::yellow);
    EXPECT_EQ(loose.runningPulses(), 0);

    IndicatorHost host(false);
    host.show();
    host.indicator.pulse(QColor(255, 255, 0));
    host.indicator.pulse(QColor(0, 255, 255));
    EXPECT_EQ(host.indicator.runningPulses(), 2);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return host.indicator.runningPulses() == 2; },
                                             std::chrono::milliseconds(300)));
    glyphora::testing::saveShot(host, "activation-pulse");
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return host.indicator.runningPulses() == 0; },
                                             std::chrono::milliseconds(ActivationIndicator::pulseMilliseconds + 1500)));
}

class HeaderFixture {
public:
    HeaderFixture()
    {
        model.setColumnCount(3);
        model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Style"), QStringLiteral("Kind")});
        model.setRowCount(2);
        header = new TableHeaderView(Qt::Horizontal, &table);
        table.setHorizontalHeader(header);
        table.setModel(&model);
        for (int column = 0; column < 3; ++column)
            table.setColumnWidth(column, 60);
        table.resize(400, 120);
        table.show();
    }
    QStandardItemModel model;
    QTableView table;
    TableHeaderView* header = nullptr;
};

TEST(TableHeaderViewTest, AsksTheProviderForTheColumnUnderTheClick)
{
    HeaderFixture fixture;
    QMenu menu;
    std::vector<int> asked;
    const QPoint second(90, fixture.header->height() / 2);
    const QPoint beyond(350, fixture.header->height() / 2);
    EXPECT_EQ(fixture.header->menuAt(second), nullptr); // no provider, no menu

    fixture.header->setMenuProvider([&](int column) {
        asked.push_back(column);
        return column == 1 ? &menu : nullptr;
    });
    EXPECT_EQ(fixture.header->menuAt(second), &menu);
    EXPECT_EQ(fixture.header->menuAt(beyond), nullptr);
    EXPECT_EQ(asked, (std::vector<int>{1, -1}));

    QContextMenuEvent event(QContextMenuEvent::Mouse, second, fixture.header->mapToGlobal(second));
    QApplication::sendEvent(fixture.header->viewport(), &event);
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return menu.isVisible(); }));
    menu.hide();
}

TEST(TableHeaderViewTest, PaintsItsOwnBackgroundBehindTheTitles)
{
    HeaderFixture fixture;
    const QColor colour(10, 120, 90);
    fixture.header->setBackgroundColor(colour);
    const QImage drawn = fixture.header->grab().toImage();
    // Inside a section (away from its title) and beyond the last one.
    EXPECT_EQ(drawn.pixelColor(57, 2), colour);
    EXPECT_EQ(drawn.pixelColor(fixture.header->width() - 5, 2), colour);
    glyphora::testing::saveShot(fixture.table, "table-header");

    fixture.header->setBackgroundColor(std::nullopt);
    EXPECT_NE(fixture.header->grab().toImage().pixelColor(57, 2), colour);
}

// A title wider than its section is shortened with an ellipsis instead of
// being cut at both ends ("anufactur"), over our background and over the
// style's section faces alike.
TEST(TableHeaderViewTest, ATitleWiderThanItsSectionIsShortenedNotCut)
{
    for (const std::optional<QColor>& background : {std::optional<QColor>(QColor(255, 255, 255)),
                                                     std::optional<QColor>()}) {
        SCOPED_TRACE(background ? "our background" : "the style's faces");
        HeaderFixture fixture;
        fixture.header->setBackgroundColor(background);
        auto drawnWithTitle = [&](const QString& title) {
            fixture.model.setHorizontalHeaderItem(1, new QStandardItem(title));
            return fixture.header->grab().toImage();
        };
        const QImage blank = drawnWithTitle(QString());
        const QImage drawn = drawnWithTitle(QStringLiteral("Manufacturer Manufacturer"));
        glyphora::testing::saveShot(fixture.table, background ? "table-header-elided" : "table-header-elided-faces");
        auto inked = [&](int x) {
            for (int y = 0; y < drawn.height(); ++y)
                if (drawn.pixelColor(x, y) != blank.pixelColor(x, y))
                    return true;
            return false;
        };
        const int left = fixture.header->sectionViewportPosition(1);
        const int width = fixture.header->sectionSize(1);
        int inkedColumns = 0;
        for (int x = left; x < left + width; ++x)
            inkedColumns += inked(x) ? 1 : 0;
        EXPECT_GT(inkedColumns, width / 3); // the title is drawn
        // Its ends keep the label's margins: nothing comes near the section's edges.
        for (int x : {left, left + 1, left + 2, left + 3, left + width - 4, left + width - 3, left + width - 2,
                      left + width - 1})
            EXPECT_FALSE(inked(x)) << x;
    }
}
} // namespace
