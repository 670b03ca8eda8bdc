#include "preview/TextBlockModel.h"

#include <unicode/decimfmt.h>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace glyphora {

namespace {

std::unique_ptr<icu::NumberFormat> decimalFormat(const std::string& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale loc = locale.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(locale.c_str());
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(loc, UNUM_DECIMAL, status));
    if (U_FAILURE(status))
        return nullptr;
    return format;
}

double& fieldRef(TextBlock& block, TextBlockModel::Field field)
{
    switch (field) {
    case TextBlockModel::Field::size: return block.size;
    case TextBlockModel::Field::lineHeight: return block.lineHeight;
    case TextBlockModel::Field::tracking: return block.tracking;
    case TextBlockModel::Field::paragraphSpacing: return block.paragraphSpacing;
    case TextBlockModel::Field::firstLineIndent: return block.firstLineIndent;
    }
    return block.size;
}

} // namespace

const std::vector<TextBlockModel::NumericRow>& TextBlockModel::numericRows()
{
    static const std::vector<NumericRow> rows = {
        {Field::size, "detail.text.size", "Size", "text block size value", true, 8, 600, 592, true, 0, 0, 1},
        {Field::lineHeight, "detail.text.lineHeight", "Line Height", "text block line height value", false, 0.1, 3.0,
         400, false, 1, 1, 2},
        {Field::tracking, "detail.text.tracking", "Tracking", "text block tracking value", true, -10, 50, 400, false,
         0, 0, 1},
        {Field::paragraphSpacing, "detail.text.paragraphSpacing", "Paragraph Spacing",
         "text block paragraph spacing value", true, 0, 100, 400, false, 0, 0, 1},
        {Field::firstLineIndent, "detail.text.firstLineIndent", "First Line Indent",
         "text block first line indent value", true, 0, 100, 400, false, 0, 0, 1},
    };
    return rows;
}

const TextBlockModel::NumericRow& TextBlockModel::row(Field field)
{
    for (const auto& row : numericRows())
        if (row.field == field)
            return row;
    throw std::logic_error("unknown text block field");
}

TextBlockModel::TextBlockModel(TextBlock block, FontMetrics metrics, std::string locale)
    : block_(std::move(block)), metrics_(metrics), locale_(std::move(locale))
{
}

TextBlockModel::~TextBlockModel() = default;

void TextBlockModel::setBlock(TextBlock block)
{
    block_ = std::move(block);
    publisher_.notify(block_);
}

double TextBlockModel::value(Field field) const
{
    TextBlock copy = block_;
    return fieldRef(copy, field);
}

void TextBlockModel::setValue(Field field, double value)
{
    if (std::isnan(value))
        return;
    const NumericRow& r = row(field);
    TextBlock next = block_;
    fieldRef(next, field) = std::clamp(value, r.minimum, r.maximum);
    if (next == block_)
        return;
    setBlock(std::move(next));
}

bool TextBlockModel::setTypedValue(Field field, std::string_view text)
{
    const std::optional<double> number = typedNumber(text);
    if (!number)
        return false;
    setValue(field, *number);
    return true;
}

std::optional<double> TextBlockModel::typedNumber(std::string_view text) const
{
    auto format = decimalFormat(locale_);
    if (!format)
        return std::nullopt;
    icu::UnicodeString typed = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    typed.trim();
    // Accept the ASCII hyphen as well as the locale's minus sign.
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(typed, result, position);
    if (position.getIndex() == 0 || position.getIndex() != typed.length())
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const double number = result.getDouble(status);
    if (U_FAILURE(status) || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::string TextBlockModel::format(double value, int minFraction, int maxFraction) const
{
    auto formatter = decimalFormat(locale_);
    if (!formatter)
        return std::to_string(value);
    formatter->setMinimumFractionDigits(minFraction);
    formatter->setMaximumFractionDigits(maxFraction);
    formatter->setRoundingMode(icu::NumberFormat::kRoundHalfUp);
    icu::UnicodeString text;
    formatter->format(value, text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

std::string TextBlockModel::valueText(Field field) const
{
    return valueText(field, value(field));
}

std::string TextBlockModel::valueText(Field field, double value) const
{
    const NumericRow& r = row(field);
    return format(value, r.minFractionDigits, r.maxFractionDigits);
}

double TextBlockModel::draggedValue(Field field, double startValue, double distance)
{
    const NumericRow& r = row(field);
    double value;
    if (r.logarithmic) {
        const double lo = std::log(r.minimum);
        const double hi = std::log(r.maximum);
        const double start = std::log(std::clamp(startValue, r.minimum, r.maximum));
        value = std::exp(start + distance / r.dragDistance * (hi - lo));
    } else {
        value = startValue + distance / r.dragDistance * (r.maximum - r.minimum);
    }
    const double scale = std::pow(10.0, r.dragDecimals);
    value = std::round(value * scale) / scale;
    return std::clamp(value, r.minimum, r.maximum);
}

void TextBlockModel::setColumns(std::int64_t columns)
{
    TextBlock next = block_;
    next.columns = std::clamp<std::int64_t>(columns, 1, 3);
    if (!(next == block_))
        setBlock(std::move(next));
}

void TextBlockModel::setAlignment(TextBlock::Alignment align)
{
    TextBlock next = block_;
    next.align = align;
    if (!(next == block_))
        setBlock(std::move(next));
}

void TextBlockModel::setWrapLines(bool wrap)
{
    TextBlock next = block_;
    next.lineBreak = wrap ? TextBlock::LineBreak::wrap : TextBlock::LineBreak::clip;
    if (!(next == block_))
        setBlock(std::move(next));
}

void TextBlockModel::setContent(std::string content)
{
    TextBlock next = block_;
    next.content = std::move(content);
    if (!(next == block_))
        setBlock(std::move(next));
}

double TextBlockModel::lineHeightPoints() const
{
    const double s = block_.size;
    const double a = std::round(metrics_.ascender * s);
    const double d = std::round(metrics_.descender * s);
    const double l = std::round(metrics_.leading * s);
    return (a + d) * block_.lineHeight + l;
}

std::string TextBlockModel::lineHeightText() const
{
    const double points = lineHeightPoints();
    const int digits = points < 1000 ? 1 : 0;
    return format(points, digits, digits);
}

} // namespace glyphora
