#include "detail/qt/DetailFooterView.h"

#include "qt/SaveShot.h"
#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QLabel>

namespace glyphora {
namespace {

TEST(DetailFooterView, ReplacingTheAccessoryLeavesOnlyTheNewOneUnderTheHairline)
{
    DetailFooterView footer;
    footer.resize(300, footer.sizeHint().height());
    QLabel first(QStringLiteral("first"));
    QLabel second(QStringLiteral("second"));
    footer.setAuxiliaryView(&first);
    footer.setAuxiliaryView(&second);
    footer.show();

    EXPECT_EQ(first.parentWidget(), nullptr);
    EXPECT_EQ(second.parentWidget(), &footer);
    EXPECT_EQ(footer.auxiliaryView(), &second);
    EXPECT_EQ(footer.hairline().geometry(), QRect(0, 0, 300, 1));
    EXPECT_EQ(second.geometry(), QRect(0, 1, 300, DetailFooterView::accessoryHeight));
    testing::saveShot(footer, "detailFooter");

    footer.setAuxiliaryView(nullptr);
    EXPECT_EQ(second.parentWidget(), nullptr);
}

} // namespace
} // namespace glyphora
