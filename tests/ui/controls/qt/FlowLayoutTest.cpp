#include "ui/controls/qt/FlowLayout.h"

#include "qt/SaveShot.h"

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

// Items wrap into lines of the width, the height follows the width, and a
// right-to-left widget gets its lines from the right.
TEST(FlowLayoutTest, ItemsWrapTheHeightFollowsTheWidthAndRowsMirrorRightToLeft)
{
    QWidget host;
    auto* layout = new FlowLayout(&host, 4);
    std::vector<QWidget*> boxes;
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLabel(&host);
        box->setFixedSize(60, 20);
        layout->addWidget(box);
        boxes.push_back(box);
    }
    EXPECT_TRUE(layout->hasHeightForWidth());
    // The gap stays below the last line.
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
    EXPECT_EQ(boxes[1]->geometry(), QRect(4, 0, 60, 20));
    EXPECT_EQ(boxes[2]->geometry(), QRect(68, 24, 60, 20));

    // A hidden item takes no place.
    boxes[1]->hide();
    layout->setGeometry(QRect(0, 0, 128, 60));
    EXPECT_EQ(boxes[2]->geometry(), QRect(4, 0, 60, 20));
    boxes[1]->show();

    delete layout->takeAt(2);
    delete boxes[2];
    EXPECT_EQ(layout->heightForWidth(128), 24);

    // An item wider than the line starts below an empty first line, clipped
    // to the width.
    QWidget other;
    auto* solo = new FlowLayout(&other, 4);
    auto* wide = new QLabel(QStringLiteral("A tag name far wider than its line"), &other);
    solo->addWidget(wide);
    const QSize hint = wide->sizeHint();
    ASSERT_GT(hint.width(), 128);
    solo->setGeometry(QRect(0, 0, 128, 60));
    EXPECT_EQ(wide->geometry(), QRect(0, hint.height() + 4, 128, hint.height()));
    testing::saveShot(host, QStringLiteral("flow-layout"));
}

} // namespace
} // namespace glyphora
