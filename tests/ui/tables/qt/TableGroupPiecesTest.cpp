// The small table pieces as a user sees them: the sidebar group cell's tag
// button between its hairlines, the action header's icon and button (and
// none left over when the header is reused).

#include "qt/SaveShot.h"
#include "ui/theme/Theme.h"
#include "ui/tables/qt/ActionTableHeaderView.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/tables/qt/GroupCellView.h"
#include "ui/controls/qt/Label.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

QImage tablePieceSquare(int side, qreal ratio = 1)
{
    QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::darkCyan);
    return image;
}

TEST(GroupCellView, CentresItsTagButtonBetweenHairlinesAndActsOnPress)
{
    GroupCellView cell;
    cell.resize(200, 30);
    cell.show();
    ColorButton* button = cell.button();
    EXPECT_EQ(cell.button(), button) << "made once";
    EXPECT_FALSE(button->templateImage().value_or(QImage()).isNull()) << "the tag icon";
    // Centred, its centre 1 below the cell's; the lines end 2 short of it.
    EXPECT_NEAR(button->geometry().center().x() + 0.5, 100, 1);
    EXPECT_NEAR(button->geometry().y() + button->height() / 2.0, 16, 0.5);
    EXPECT_EQ(cell.leadingSeparator()->geometry().right() + 1 + 2, button->geometry().left());
    EXPECT_EQ(cell.trailingSeparator()->geometry().left(), button->geometry().right() + 1 + 2);
    EXPECT_EQ(cell.trailingSeparator()->geometry().right(), 199);
    EXPECT_EQ(cell.leadingSeparator()->height(), 1);

    QColor line = toQColor(Theme::current().SidebarLabel);
    line.setAlphaF(line.alphaF() * 0.4);
    EXPECT_EQ(cell.leadingSeparator()->color(), line);
    EXPECT_EQ(button->colors().active, toQColor(Theme::current().SidebarActive));

    int clicks = 0;
    cell.onClick = [&clicks] { ++clicks; };
    QTest::mousePress(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "on the press, before any release";
    QTest::mouseRelease(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

struct ActionHeaderFixture {
    ActionTableHeaderView header;
    ActionHeaderFixture()
    {
        header.resize(420, 40);
        header.setTitle(QStringLiteral("Glyphora <b>Sans</b>"));
        header.show();
    }
    QRect title() const { return header.titleLabel()->geometry(); }
};

TEST(ActionTableHeaderView, PlacesItsButtonAfterTheTextsAndDropsItWhenCleared)
{
    ActionHeaderFixture f;
    EXPECT_EQ(f.header.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(f.header.isActionShown());

    f.header.setAction(QStringLiteral("Activate"));
    ASSERT_TRUE(f.header.isActionShown());
    ColorButton* button = f.header.actionButton();
    EXPECT_EQ(button->text(), QStringLiteral("Activate"));
    EXPECT_EQ(button->geometry().left(), f.title().right() + 1 + 9);
    EXPECT_EQ(button->borderColors().normal, toQColor(Theme::current().Primary));
    EXPECT_EQ(button->colors().active, toQColor(Theme::current().Base));

    // A supplement pushes the button beyond it.
    f.header.setSupplement(QStringLiteral("12 styles"));
    const QRect supplement = f.header.supplementView()->geometry();
    EXPECT_GT(supplement.left(), f.title().right());
    EXPECT_EQ(button->geometry().left(), supplement.right() + 1 + 9);
    EXPECT_EQ(f.header.supplementView()->palette().color(QPalette::WindowText), toQColor(Theme::current().Action));

    // The same title again changes nothing; a new one retitles the same button.
    const QRect before = button->geometry();
    f.header.setAction(QStringLiteral("Activate"));
    EXPECT_EQ(button->geometry(), before);
    f.header.setAction(QStringLiteral("Deactivate"));
    EXPECT_EQ(f.header.actionButton(), button);
    EXPECT_EQ(button->text(), QStringLiteral("Deactivate"));
    testing::saveShot(f.header, "actionTableHeader");

    // Reused for a row without an action: no stale button, twice over.
    f.header.setAction(std::nullopt);
    EXPECT_FALSE(f.header.isActionShown());
    f.header.setAction(std::nullopt);
    EXPECT_FALSE(f.header.isActionShown());
    f.header.setSupplement(std::nullopt);
    EXPECT_TRUE(f.header.supplementView()->isHidden());
}

TEST(ActionTableHeaderView, ShowsItsIconBeforeTheTitleOnlyWhileItHasOne)
{
    ActionHeaderFixture f;
    f.header.setIcon(tablePieceSquare(16));
    ASSERT_TRUE(f.header.isIconShown());
    const QRect icon = f.header.iconView()->geometry();
    EXPECT_EQ(icon.right() + 1 + 6, f.title().left());
    EXPECT_NEAR(icon.center().y(), f.title().center().y(), 1);

    f.header.setIcon(std::nullopt);
    EXPECT_FALSE(f.header.isIconShown());

    // Right to left: the icon goes to the title's right.
    f.header.setLayoutDirection(Qt::RightToLeft);
    f.header.setIcon(tablePieceSquare(16));
    QApplication::processEvents();
    EXPECT_EQ(f.header.iconView()->geometry().left(), f.title().right() + 1 + 6);
}

TEST(TableGroupPieces, Gallery)
{
    QWidget gallery;
    auto* column = new QVBoxLayout(&gallery);
    auto* group = new GroupCellView;
    group->setFixedSize(240, 30);
    auto* header = new ActionTableHeaderView;
    header->setFixedSize(420, 40);
    header->setTitle(QStringLiteral("Glyphora Serif"));
    header->setSupplement(QStringLiteral("4 styles"));
    header->setIcon(tablePieceSquare(14));
    header->setAction(QStringLiteral("Activate"));
    column->addWidget(group);
    column->addWidget(header);
    gallery.setAutoFillBackground(true);
    QPalette palette = gallery.palette();
    palette.setColor(QPalette::Window, toQColor(Theme::current().Base));
    gallery.setPalette(palette);
    gallery.show();
    QApplication::processEvents();
    EXPECT_TRUE(header->isActionShown());
    EXPECT_TRUE(header->isIconShown());
    testing::saveShot(gallery, "tableGroupPieces");
}

} // namespace
} // namespace glyphora
