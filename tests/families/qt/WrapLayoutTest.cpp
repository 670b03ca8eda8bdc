#include "families/qt/WrapLayout.h"

#include "qt/SaveShot.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

using namespace glyphora;

TEST(WrapLayoutTest, WidgetsWrapAndTheHeightFollowsTheWidth)
{
    QWidget host;
    auto* layout = new WrapLayout(&host);
    std::vector<QWidget*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLabel(&host);
        box->setFixedSize(60, 20);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    EXPECT_EQ(layout->heightForWidth(200), 24);
    EXPECT_EQ(layout->heightForWidth(128), 48);

    host.resize(128, 60);
    host.show();
    layout->activate();
    layout->setGeometry(QRect(0, 0, 128, 60));
    EXPECT_EQ(boxes[0]->geometry(), QRect(0, 0, 60, 20));
    EXPECT_EQ(boxes[1]->geometry(), QRect(64, 0, 60, 20));
    EXPECT_EQ(boxes[2]->geometry(), QRect(0, 24, 60, 20));

    host.setLayoutDirection(Qt::RightToLeft);
    layout->setGeometry(QRect(0, 0, 128, 60));
    EXPECT_EQ(boxes[0]->geometry(), QRect(68, 0, 60, 20));
    EXPECT_EQ(boxes[2]->geometry(), QRect(68, 24, 60, 20));

    delete layout->takeAt(2);
    delete boxes[2];
    EXPECT_EQ(layout->heightForWidth(128), 24);
    glyphora::testing::saveShot(host, "wrap-layout");
}
