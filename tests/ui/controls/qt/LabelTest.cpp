#include "ControlTestSupport.h"
#include "qt/SaveShot.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/controls/qt/Label.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

using namespace glyphora;
using namespace glyphora::controltest;
using glyphora::testing::saveShot;

TEST(Label, VariantsTakeTheirFontAndThemeColour)
{
    const Theme& day = Theme::day();
    struct Case {
        Label::Variant variant;
        double size;
        QFont::Weight weight;
        SRGBColor color;
    };
    const Case cases[] = {
        {Label::Variant::regular, 13, QFont::Normal, day.Label},
        {Label::Variant::title, 13, QFont::Medium, day.Title},
        {Label::Variant::value, 13, QFont::Normal, day.Action},
        {Label::Variant::count, 11, QFont::Medium, day.Label},
        {Label::Variant::techValue, 13, QFont::Normal, day.Action},
        {Label::Variant::header, 16, QFont::DemiBold, day.Title},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.variant));
        Label label(QStringLiteral("Text"), c.variant);
        EXPECT_NEAR(kitFontSize(label.font()), c.size, 1e-6);
        EXPECT_EQ(label.font().weight(), c.weight);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), toQColor(c.color));
        EXPECT_EQ(label.textFormat(), Qt::PlainText);
    }
    Label mini(QStringLiteral("Mini"), Label::Variant::mini);
    EXPECT_LT(kitFontSize(mini.font()), 13);
    EXPECT_EQ(mini.palette().color(QPalette::WindowText), toQColor(day.Label));
}

TEST(Label, ChangingTheVariantAppliesItAtOnce)
{
    Label label(QStringLiteral("42"), Label::Variant::regular);
    label.setVariant(Label::Variant::count);
    EXPECT_NEAR(kitFontSize(label.font()), 11, 1e-6);
    EXPECT_EQ(label.font().weight(), QFont::Medium);
}

TEST(Label, FollowsTheThemeAndKeepsAFittedFont)
{
    Label label(QStringLiteral("A fairly long family name"), Label::Variant::title);
    label.fitFont(60, 9, 13);
    const double fitted = kitFontSize(label.font());
    EXPECT_LT(fitted, 13);
    {
        ThemeInForce night(Theme::night());
        EXPECT_EQ(label.palette().color(QPalette::WindowText), toQColor(Theme::night().Title));
        EXPECT_NEAR(kitFontSize(label.font()), fitted, 1e-6);
    }
    EXPECT_EQ(label.palette().color(QPalette::WindowText), toQColor(Theme::day().Title));
}

TEST(Label, AnOwnersColourStaysThroughThemeChangesUntilCleared)
{
    Label label(QStringLiteral("Title"), Label::Variant::header);
    label.setTextColor(QColor(10, 20, 30));
    {
        ThemeInForce night(Theme::night());
        EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(10, 20, 30));
        label.setTextColor(std::nullopt);
        EXPECT_EQ(label.palette().color(QPalette::WindowText), Label::variantColor(Label::Variant::header));
    }
}

TEST(Label, FitFontMeasuresTheRealText)
{
    struct Case {
        const char* name;
        QString text;
        double width;
        double minSize;
        double maxSize;
    };
    const Case cases[] = {
        {"too wide: shrinks to fit", QStringLiteral("Condensed Extra Bold Italic"), 120, 6, 13},
        {"narrow: grows to fill", QStringLiteral("Ab"), 100, 9, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Label label(c.text, Label::Variant::regular);
        label.fitFont(c.width, c.minSize, c.maxSize);
        const double available = c.width - std::ceil(0.4 * c.text.size());
        const double measured = QFontMetricsF(label.font()).horizontalAdvance(c.text);
        // Font sizes do not scale text widths exactly: within a few percent.
        EXPECT_NEAR(measured, available, available * 0.08);
    }
    Label empty(QString(), Label::Variant::regular);
    empty.fitFont(100, 9, 14);
    EXPECT_NEAR(kitFontSize(empty.font()), 14, 1e-6);
}

TEST(Label, EmphasisesTheFirstOccurrenceOnly)
{
    Label label(QStringLiteral("Bold Bold"), Label::Variant::techValue);
    label.setText(std::nullopt, QStringLiteral("Bold"), QFont::Bold);
    EXPECT_EQ(label.text(), QStringLiteral("Bold Bold"));
    ASSERT_TRUE(label.emphasis());
    EXPECT_EQ(*label.emphasis(), std::make_pair(0, 4));

    label.setText(QStringLiteral("Regular and Bold and Bold"), QStringLiteral("Bold"), QFont::Bold);
    EXPECT_EQ(*label.emphasis(), std::make_pair(12, 4));
    // The emphasised part is wider than it is in the regular font.
    const QFontMetricsF plain(label.font());
    EXPECT_GT(label.sizeHint().width(), plain.horizontalAdvance(label.text()));

    label.setText(QStringLiteral("Nothing here"), QStringLiteral("Bold"), QFont::Bold);
    EXPECT_FALSE(label.emphasis());
}

TEST(Label, TextsFromFontsShowAsTyped)
{
    const QString texts[] = {
        QStringLiteral("<img src=\"/etc/passwd\">"),
        QStringLiteral("<b>Not bold</b>"),
        QStringLiteral("A &amp; B"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        Label label(text, Label::Variant::regular);
        const double typed = QFontMetricsF(label.font()).horizontalAdvance(text);
        // As rich text the markup would vanish and the label be narrower.
        EXPECT_GE(label.sizeHint().width(), int(typed));
        label.setText(std::nullopt, QStringLiteral("src"), QFont::Bold);
        EXPECT_GE(label.sizeHint().width(), int(typed));
        EXPECT_EQ(label.text(), text);
    }
}

TEST(Label, ShotsInDayNightAndRightToLeft)
{
    for (const auto& shot : dayNightAndRightToLeft(QStringLiteral("Label"))) {
        ThemeInForce theme(*shot.theme);
        QWidget column;
        column.setLayoutDirection(shot.direction);
        column.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&column);
        const std::pair<const char*, Label::Variant> variants[] = {
            {"Regular", Label::Variant::regular}, {"Title", Label::Variant::title},
            {"Value 1234", Label::Variant::value}, {"Count 56", Label::Variant::count},
            {"Tech 0.125", Label::Variant::techValue}, {"Mini text", Label::Variant::mini},
            {"Header", Label::Variant::header}, {"<img src=x> as typed", Label::Variant::regular},
        };
        for (const auto& [text, variant] : variants)
            layout->addWidget(new Label(QString::fromUtf8(text), variant));
        auto* emphasised = new Label(QStringLiteral("Family Bold Italic"), Label::Variant::regular);
        emphasised->setText(std::nullopt, QStringLiteral("Bold"), QFont::Bold);
        layout->addWidget(emphasised);
        column.show();
        saveShot(column, shot.name);
    }
}
