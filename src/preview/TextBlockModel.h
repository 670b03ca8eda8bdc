#pragma once
// The model of a text block's settings editor: the block being edited, the
// vertical metrics of its font (per point of size) and the ranges of its
// value rows. Every change assigns a whole new block and tells the
// subscribers, which apply it to the block on screen. Typed or dragged values
// are brought into their row's range. Main thread only.

#include "foundation/SimpleNotifier.h"
#include "preview/TextLayout.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class TextBlockModel {
public:
    struct FontMetrics {
        double ascender = 0;
        double descender = 0;
        double leading = 0;
    };

    enum class Field { size, lineHeight, tracking, paragraphSpacing, firstLineIndent };

    // One numeric row of the editor.
    struct NumericRow {
        Field field;
        const char* labelKey;
        const char* englishLabel;
        const char* comment;
        // The suffix: the point unit, or "×" for the line height (whose
        // prefix is lineHeightText()).
        bool pointUnit;
        double minimum;
        double maximum;
        // The drag distance that sweeps the whole range, and whether the
        // sweep is logarithmic.
        double dragDistance;
        bool logarithmic;
        int dragDecimals;
        int minFractionDigits;
        int maxFractionDigits;
    };
    static const std::vector<NumericRow>& numericRows();
    static const NumericRow& row(Field field);

    // `locale` is an ICU locale id for the numbers shown and typed; empty:
    // the default locale.
    TextBlockModel(TextBlock block, FontMetrics metrics, std::string locale = {});
    ~TextBlockModel();

    const TextBlock& block() const { return block_; }
    void setBlock(TextBlock block);
    const FontMetrics& metrics() const { return metrics_; }
    // Hears every new block.
    SimpleNotifier<TextBlock>& publisher() { return publisher_; }

    double value(Field field) const;
    // Brings the value into the row's range (a NaN is refused) and sets it.
    void setValue(Field field, double value);
    // Reads a typed value in the model's locale; false when it is no number.
    bool setTypedValue(Field field, std::string_view text);
    // The value as its row shows it (the row's fraction digits).
    std::string valueText(Field field) const;
    // Any value of the row as the row shows it.
    std::string valueText(Field field, double value) const;
    // A typed number in the model's locale; none when the text is no number.
    std::optional<double> typedNumber(std::string_view text) const;
    // The value a drag of `distance` points from `startValue` sets.
    static double draggedValue(Field field, double startValue, double distance);

    void setColumns(std::int64_t columns);
    void setAlignment(TextBlock::Alignment align);
    void setWrapLines(bool wrap);
    void setContent(std::string content);

    // (round(ascender·s) + round(descender·s)) × line height + round(leading·s).
    double lineHeightPoints() const;
    // One decimal below 1000, none from 1000 on.
    std::string lineHeightText() const;

private:
    std::string format(double value, int minFraction, int maxFraction) const;

    TextBlock block_;
    FontMetrics metrics_;
    std::string locale_;
    SimpleNotifier<TextBlock> publisher_;
};

} // namespace glyphora
