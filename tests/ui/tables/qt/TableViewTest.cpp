// The plain table: Select All left to an owner with its own selection rules,
// the selection band and the context highlight of a row (both hugging a
// group row's title line), and no menu and no outline on empty space.

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/tables/qt/TableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

class SelectAllRecordingParent : public QWidget {
public:
    int selectAll = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::SelectAll))
            ++selectAll;
    }
};

class OwnRules : public TableViewDelegate {};

// Row 1 is a group row whose title sits 10 from the bottom, 14 high.
class GroupTitleDelegate : public QStyledItemDelegate, public GroupRowTitle {
public:
    std::optional<QRect> groupTitleRect(const QRect& row, const QModelIndex& index) const override
    {
        if (index.row() != 1)
            return std::nullopt;
        return QRect(row.x() + 26, row.bottom() + 1 - 10 - 14, 100, 14);
    }
};

struct PlainTableFixture {
    SelectAllRecordingParent parent;
    QStandardItemModel model{5, 2};
    TableView* table = new TableView(&parent);

    PlainTableFixture()
    {
        table->setModel(&model);
        table->verticalHeader()->setDefaultSectionSize(40);
        parent.resize(300, 300);
        table->setGeometry(parent.rect());
        parent.show();
        table->setFocus();
    }
};

} // namespace

TEST(TableView, SelectAllGoesPastATableWhoseOwnerSelectsByItsOwnRules)
{
    {
        PlainTableFixture f;
        QTest::keyClick(f.table, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(f.parent.selectAll, 0);
        EXPECT_EQ(f.table->selectionModel()->selectedRows().size(), 5);
    }
    {
        PlainTableFixture f;
        OwnRules rules;
        f.table->setTableDelegate(&rules);
        QTest::keyClick(f.table, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(f.parent.selectAll, 1);
        EXPECT_TRUE(f.table->selectionModel()->selectedRows().empty());
    }
}

TEST(TableView, AGroupRowsHighlightHugsItsTitleLine)
{
    PlainTableFixture f;
    GroupTitleDelegate delegate;
    f.table->setItemDelegate(&delegate);
    const int top1 = f.table->rowViewportPosition(1);
    // A plain row: the whole row.
    EXPECT_EQ(f.table->highlightRect(0), QRect(0, f.table->rowViewportPosition(0), f.table->viewport()->width(), 40));
    // The group row: 8 above the title to 9 below it.
    EXPECT_EQ(f.table->highlightRect(1), QRect(0, top1 + 40 - 10 - 14 - 8, f.table->viewport()->width(), 14 + 17));
}

TEST(TableView, TheContextMenuOutlinesItsRowAloneAndEmptySpaceGetsNone)
{
    PlainTableFixture f;
    f.model.setRowCount(3);
    std::vector<int> asked;
    std::vector<QPoint> places;
    f.table->setMenuProvider([&](int row, const QPoint& at) {
        asked.push_back(row);
        places.push_back(at);
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Item"));
        return menu;
    });
    auto contextClick = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, f.table->viewport()->mapToGlobal(at));
        QApplication::sendEvent(f.table->viewport(), &event);
    };
    contextClick({50, f.table->viewport()->height() - 5});
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(f.table->contextRow());

    contextClick({50, f.table->rowViewportPosition(1) + 20});
    EXPECT_EQ(asked, (std::vector<int>{1}));
    EXPECT_EQ(places, (std::vector<QPoint>{{50, f.table->rowViewportPosition(1) + 20}}));
    ASSERT_EQ(f.table->contextRow(), 1);
    const QImage shot = f.table->viewport()->grab().toImage();
    const QColor highlight = toQColor(Theme::current().Highlight);
    const int top = f.table->rowViewportPosition(1);
    EXPECT_EQ(shot.pixelColor(QPoint(150, top) * shot.devicePixelRatio()).rgb(), highlight.rgb());
    EXPECT_EQ(shot.pixelColor(QPoint(150, top + 39) * shot.devicePixelRatio()).rgb(), highlight.rgb());
    QApplication::activePopupWidget()->close();
    EXPECT_FALSE(f.table->contextRow());
}

// Selected rows lie on the theme's selection band: a row alone is rounded,
// neighbours merge with square corners towards each other, and a group row's
// band hugs its title line instead of filling the row.
TEST(TableView, SelectedRowsLieOnABandThatHugsAGroupRowsTitle)
{
    PlainTableFixture f;
    GroupTitleDelegate delegate;
    f.table->setItemDelegate(&delegate);
    const double width = f.table->viewport()->width();
    const auto top = [&](int row) { return double(f.table->rowViewportPosition(row)); };
    using Fill = RowSelectionBand::Fill;
    const auto rect = [](double x, double y, double w, double h) { return Rect{{x, y}, {w, h}}; };
    struct Case {
        const char* name;
        std::vector<int> selected;
        int row;
        std::vector<Fill> band;
    };
    const Case cases[] = {
        {"a plain row alone", {0}, 0, {{rect(0, top(0), width, 40), 6}}},
        {"a group row: 8 above its title to 9 below", {1}, 1, {{rect(0, top(1) + 40 - 10 - 14 - 8, width, 14 + 17), 6}}},
        {"a row not selected", {0}, 2, {}},
        {"the upper of two", {2, 3}, 2, {{rect(0, top(2), width, 40), 6}, {rect(0, top(2) + 20, width, 20), 0}}},
        {"the lower of two", {2, 3}, 3, {{rect(0, top(3), width, 40), 6}, {rect(0, top(3), width, 20), 0}}},
        {"between two", {2, 3, 4}, 3, {{rect(0, top(3), width, 40), 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.table->clearSelection();
        for (int row : c.selected)
            f.table->selectionModel()->select(f.model.index(row, 0),
                                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(f.table->selectionBand(c.row), c.band);
    }

    // Drawn under the cells, which draw no selection of their own.
    f.table->clearSelection();
    f.table->selectRow(1);
    const QImage shot = f.table->viewport()->grab().toImage();
    const double ratio = shot.devicePixelRatio();
    const QRgb band = toQColor(Theme::current().Selection).rgb();
    const int titleTop = f.table->rowViewportPosition(1) + 40 - 10 - 14;
    EXPECT_EQ(shot.pixelColor(QPoint(150, titleTop - 8 + 3) * ratio).rgb(), band);
    EXPECT_EQ(shot.pixelColor(QPoint(150, titleTop + 14 + 9 - 3) * ratio).rgb(), band);
    EXPECT_NE(shot.pixelColor(QPoint(150, f.table->rowViewportPosition(1) + 3) * ratio).rgb(), band);
    f.table->selectRow(0);
    const QImage plain = f.table->viewport()->grab().toImage();
    EXPECT_EQ(plain.pixelColor(QPoint(150, f.table->rowViewportPosition(0) + 3) * ratio).rgb(), band);
    EXPECT_EQ(plain.pixelColor(QPoint(150, f.table->rowViewportPosition(0) + 36) * ratio).rgb(), band);
}
