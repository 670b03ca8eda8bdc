#include "ui/qt/InterfaceFonts.h"
#include "ui/qt/KitFonts.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>

#include <gtest/gtest.h>

#include <memory>

using namespace glyphora;
using InterfaceStyle::FontRole;

TEST(InterfaceFonts, RolesHaveTheirSizesAndWeights)
{
    struct Case {
        FontRole role;
        double size;
        QFont::Weight weight;
    };
    const Case cases[] = {
        {FontRole::header, 16, QFont::DemiBold},   {FontRole::titleItem, 14, QFont::Medium},
        {FontRole::regular, 13, QFont::Normal},    {FontRole::title, 13, QFont::Medium},
        {FontRole::techValue, 13, QFont::Normal},  {FontRole::mediumSmall, 12, QFont::Medium},
        {FontRole::count, 11, QFont::Medium},      {FontRole::countDigits, 11, QFont::Medium},
        {FontRole::badge, 11, QFont::Bold},        {FontRole::printLabel, 9, QFont::Normal},
        {FontRole::tiny, 6.5, QFont::Medium},
    };
    for (const auto& c : cases) {
        const QFont& font = interfaceFont(c.role);
        EXPECT_DOUBLE_EQ(kitFontSize(font), c.size) << int(c.role);
        EXPECT_EQ(font.weight(), c.weight) << int(c.role);
    }
    // The small size follows the desktop's font and never reads below 9.
    EXPECT_GE(kitFontSize(interfaceFont(FontRole::mini)), 9.0);
    EXPECT_LT(kitFontSize(interfaceFont(FontRole::mini)), kitFontSize(interfaceFont(FontRole::regular)));
}

// The technical values and measurements line up in columns only when every
// digit of their fonts is as wide as the others.
TEST(InterfaceFonts, DigitsOfTheValueFontsHaveOneAdvance)
{
    for (const FontRole role : {FontRole::techValue, FontRole::countDigits}) {
        const QFontMetricsF metrics(interfaceFont(role));
        const double zero = metrics.horizontalAdvance(QChar('0'));
        EXPECT_GT(zero, 0);
        for (char digit = '1'; digit <= '9'; ++digit)
            EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QChar(digit)), zero) << digit << " role " << int(role);
    }
}

TEST(InterfaceFonts, CurvesAndShadowsFollowTheirValues)
{
    // softEaseOut is a slow start and a soft landing: under the diagonal
    // early, exact at both ends.
    const QEasingCurve soft = easingCurve(InterfaceStyle::softEaseOut);
    EXPECT_NEAR(soft.valueForProgress(0), 0, 1e-9);
    EXPECT_NEAR(soft.valueForProgress(1), 1, 1e-9);
    EXPECT_GT(easingCurve(InterfaceStyle::quickEaseOut).valueForProgress(0.2), 0.6);
    // The overshoot curve holds back at first.
    EXPECT_LT(easingCurve(InterfaceStyle::overshootCurve).valueForProgress(0.3), 0.1);

    QObject owner;
    auto* deep = makeShadowEffect(InterfaceStyle::deepShadow, &owner);
    EXPECT_EQ(deep->offset(), QPointF(0, 35));
    EXPECT_DOUBLE_EQ(deep->blurRadius(), 35);
    EXPECT_EQ(deep->color(), QColor(0, 0, 0, 41));
    EXPECT_EQ(makeShadowEffect(InterfaceStyle::faintShadow, &owner)->color().alpha(), 3);
    EXPECT_DOUBLE_EQ(InterfaceStyle::topContentInset, 40);
    EXPECT_DOUBLE_EQ(InterfaceStyle::layoutInset, 7);
}
