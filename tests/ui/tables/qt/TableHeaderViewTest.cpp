// The tables' header keeps each section's measure while what it is measured
// from stays: after any change of that, its size is Qt's own again.

#include "ui/tables/qt/TableHeaderView.h"

#include <QApplication>
#include <QFont>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

using namespace glyphora;

namespace {

struct Tables {
    QStandardItemModel model{3, 3};
    QTableView ours, plain;
    TableHeaderView* header = new TableHeaderView(Qt::Horizontal);

    Tables()
    {
        for (int column = 0; column < 3; ++column)
            model.setHeaderData(column, Qt::Horizontal, QStringLiteral("Name %1").arg(column));
        ours.setHorizontalHeader(header);
        for (QTableView* view : {&ours, &plain}) {
            view->setModel(&model);
            view->horizontalHeader()->setStretchLastSection(true);
            view->resize(400, 200);
            view->show();
        }
    }

    // Both headers' measures, each laid out again as a letter typed does.
    void expectTheSame(const char* what)
    {
        for (QTableView* view : {&ours, &plain}) {
            view->horizontalHeader()->doItemsLayout();
            view->doItemsLayout();
        }
        QApplication::processEvents();
        EXPECT_EQ(header->sizeHint(), plain.horizontalHeader()->sizeHint()) << what;
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(header->sectionSizeHint(column), plain.horizontalHeader()->sectionSizeHint(column))
                << what << ", column " << column;
    }
};

TEST(TableHeaderView, ASectionsMeasureFollowsWhatItIsMeasuredFrom)
{
    struct Case {
        const char* what;
        std::function<void(Tables&)> change;
    };
    const Case cases[] = {
        {"nothing changed", [](Tables&) {}},
        {"a longer title",
         [](Tables& t) {
             t.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("A much longer title than the others"));
         }},
        {"a bigger font of its own",
         [](Tables& t) {
             QFont big = QApplication::font();
             big.setPointSize(big.pointSize() * 3);
             t.model.setHeaderData(2, Qt::Horizontal, big, Qt::FontRole);
         }},
        {"the header's font",
         [](Tables& t) {
             QFont font = t.header->font();
             font.setPointSize(font.pointSize() * 2);
             for (QTableView* view : {&t.ours, &t.plain})
                 view->horizontalHeader()->setFont(font);
         }},
        {"the sort indicator shown",
         [](Tables& t) {
             for (QTableView* view : {&t.ours, &t.plain})
                 view->horizontalHeader()->setSortIndicatorShown(true);
         }},
        {"a size given", [](Tables& t) { t.model.setHeaderData(0, Qt::Horizontal, QSize(300, 60), Qt::SizeHintRole); }},
        {"a shorter title again",
         [](Tables& t) { t.model.setHeaderData(1, Qt::Horizontal, QStringLiteral("B")); }},
    };
    Tables tables;
    tables.expectTheSame("at first");
    // One after the other: each change is measured from the last one's state.
    for (const Case& c : cases) {
        c.change(tables);
        tables.expectTheSame(c.what);
    }
}

} // namespace
