#pragma once
// The one text label of the interface: a plain-text QLabel whose font and
// colour come from one of seven variants, the colour a role of the current
// theme. Texts from fonts and files are shown exactly as typed: the label
// never reads its text as rich text. It can fit its font to a width and set
// one part of its text in a heavier weight.
//
// Main thread only.

#include "ui/theme/qt/Skinnable.h"

#include <QLabel>

#include <optional>

namespace glyphora {

class Label : public QLabel, public VibrancySwitch {
public:
    enum class Variant { regular, title, value, count, techValue, mini, header };

    explicit Label(const QString& text = {}, Variant variant = Variant::regular, QWidget* parent = nullptr);

    Variant variant() const { return variant_; }
    // Applies the variant's font and colour at once.
    void setVariant(Variant variant);
    // Sets the variant's font and its theme colour, read now; the label does
    // it again by itself when the theme changes.
    void applyVariant();

    // The variant's font, made once per process. The figure-style label uses
    // the plain interface font: Qt cannot turn on OpenType features in a QFont.
    static const QFont& variantFont(Variant variant);
    // The variant's text colour in the current theme.
    static QColor variantColor(Variant variant);

    // The owner's text colour in place of the variant's, kept when the theme
    // changes (the owner recolours it); none goes back to the variant's.
    void setTextColor(const std::optional<QColor>& color);

    // Scales the font so that the text fits the width, between the two sizes
    // (ui/controls/LabelFit).
    void fitFont(double width, double minSize, double maxSize);

    // Sets the text (or keeps the current one when none is given) and shows
    // the first occurrence of `part` in the interface font of the variant's
    // size and the given weight.
    void setText(const std::optional<QString>& text, const QString& part, QFont::Weight weight);
    using QLabel::setText;
    // The emphasised range (start, length) of the text; none when nothing is emphasised.
    std::optional<std::pair<int, int>> emphasis() const { return emphasis_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyColor();

    Variant variant_;
    std::optional<QColor> textColor_;
    std::optional<std::pair<int, int>> emphasis_;
    QFont::Weight emphasisWeight_ = QFont::Bold;
};

} // namespace glyphora
