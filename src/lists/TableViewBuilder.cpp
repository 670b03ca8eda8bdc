#include "lists/TableViewBuilder.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "parsing/FontTrait.h"
#include "storage/repos/ActivationRepo.h"

#include <unicode/udat.h>
#include <unicode/udatpg.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

struct DateFormatCloser {
    void operator()(UDateFormat* format) const { udat_close(format); }
};
using DateFormat = std::unique_ptr<UDateFormat, DateFormatCloser>;

std::u16string utf16(const std::string& text)
{
    std::u16string result(text.size() + 1, u'\0');
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(result.data(), static_cast<int32_t>(result.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        return {};
    result.resize(static_cast<std::size_t>(length));
    return result;
}

std::string utf8(const UChar* text, int32_t length)
{
    std::string result(static_cast<std::size_t>(length) * 3 + 1, '\0');
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &written, text, length, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(static_cast<std::size_t>(written));
    return result;
}

// A formatter that fails to open (an unknown locale falls back inside ICU,
// so this is rare) formats nothing: the cell shows an empty text.
DateFormat openFormat(UDateFormatStyle time, UDateFormatStyle date, const char* locale, const std::u16string& zone,
                      const std::u16string& pattern = {})
{
    UErrorCode status = U_ZERO_ERROR;
    UDateFormat* format = udat_open(time, date, locale, zone.empty() ? nullptr : zone.data(),
                                    zone.empty() ? 0 : static_cast<int32_t>(zone.size()),
                                    pattern.empty() ? nullptr : pattern.data(), static_cast<int32_t>(pattern.size()),
                                    &status);
    if (U_FAILURE(status)) {
        if (format)
            udat_close(format);
        return nullptr;
    }
    return DateFormat(format);
}

std::u16string bestPattern(const char* locale, const std::u16string& skeleton)
{
    UErrorCode status = U_ZERO_ERROR;
    UDateTimePatternGenerator* generator = udatpg_open(locale, &status);
    if (U_FAILURE(status)) {
        if (generator)
            udatpg_close(generator);
        return u"MMM y";
    }
    UChar pattern[128];
    int32_t length = udatpg_getBestPattern(generator, skeleton.data(), static_cast<int32_t>(skeleton.size()),
                                           pattern, 128, &status);
    udatpg_close(generator);
    if (U_FAILURE(status) || length <= 0 || length >= 128)
        return u"MMM y";
    return std::u16string(pattern, static_cast<std::size_t>(length));
}

std::string format(const DateFormat& format, Date date)
{
    if (!format)
        return {};
    const UDate milliseconds = std::chrono::duration<double, std::milli>(date.time_since_epoch()).count();
    UChar buffer[256];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = udat_format(format.get(), milliseconds, buffer, 256, nullptr, &status);
    if (U_FAILURE(status) || length <= 0 || length >= 256)
        return {};
    return utf8(buffer, length);
}

// The three tool-tip texts, looked up once for the life of the process.
const std::string& activatedText()
{
    static const std::string text = tr("font.activated", "Last Activated", "Label for the last activation date of a font");
    return text;
}

const std::string& activatedBeforeText()
{
    static const std::string text =
        tr("font.activated.before", "Last Activated Before",
           "Tooltip for an approximate last activation date of a font. Gets appended by date, e.g. 'Last Activated "
           "Before 22 Jul 2026'");
    return text;
}

const std::string& activatedBySystemText()
{
    static const std::string text =
        tr("font.activated.system", "Activated by System", "Tooltip for the last activation date of a system font");
    return text;
}

TableCellText emptyCell()
{
    return TableCellText{std::string(TableViewBuilder::empty), TableCellText::Variant::regular, std::nullopt,
                         std::nullopt, false};
}

} // namespace

struct TableViewBuilder::Formatters {
    DateFormat date;
    DateFormat approxDate;
    DateFormat dateTime;
};

TableViewBuilder::TableViewBuilder(const std::string& locale, const std::string& timeZone)
    : formatters_(std::make_unique<Formatters>())
{
    const char* localeId = locale.empty() ? uloc_getDefault() : locale.c_str();
    const std::u16string zone = utf16(timeZone);
    formatters_->date = openFormat(UDAT_NONE, UDAT_MEDIUM, localeId, zone);
    formatters_->approxDate = openFormat(UDAT_PATTERN, UDAT_PATTERN, localeId, zone, bestPattern(localeId, u"MMMy"));
    formatters_->dateTime = openFormat(UDAT_SHORT, UDAT_MEDIUM, localeId, zone);
}

TableViewBuilder::~TableViewBuilder() = default;

std::string TableViewBuilder::mediumDate(Date date) const { return format(formatters_->date, date); }
std::string TableViewBuilder::monthAndYear(Date date) const { return format(formatters_->approxDate, date); }
std::string TableViewBuilder::mediumDateShortTime(Date date) const { return format(formatters_->dateTime, date); }

TableCellText TableViewBuilder::dateCell(std::optional<Date> date, const std::optional<std::string>& toolTipPrefix) const
{
    if (!date)
        return emptyCell();
    TableCellText cell;
    cell.text = mediumDate(*date);
    cell.variant = TableCellText::Variant::value;
    cell.toolTip = toolTipPrefix ? *toolTipPrefix + " " + mediumDateShortTime(*date) : mediumDateShortTime(*date);
    return cell;
}

TableCellText TableViewBuilder::lastActivatedCell(std::optional<Date> date) const
{
    if (!date)
        return emptyCell();
    using Determination = ActivationRepo::ActivationMeta::Determination;
    TableCellText cell;
    switch (ActivationRepo::ActivationMeta::determination(*date)) {
    case Determination::exact:
        cell.text = mediumDate(*date);
        cell.variant = TableCellText::Variant::value;
        cell.toolTip = activatedText() + " " + mediumDateShortTime(*date);
        break;
    case Determination::approximate:
        cell.text = "\u2936 " + monthAndYear(*date);
        cell.variant = TableCellText::Variant::value;
        cell.toolTip = activatedBeforeText() + " " + mediumDate(*date);
        break;
    case Determination::system:
        cell.text = "\u221E";
        cell.variant = TableCellText::Variant::regular;
        cell.toolTip = activatedBySystemText();
        break;
    }
    return cell;
}

TableCellText TableViewBuilder::listCell(const std::vector<std::string>& values, TableCellText::Variant variant,
                                         bool hasIcon, bool iconTrailing) const
{
    TableCellText cell;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            cell.text += " \u2022 ";
        cell.text += values[i];
    }
    if (cell.text.empty())
        cell.text = std::string(empty);
    if (values.size() >= 2)
        cell.supplement = std::to_string(values.size());
    cell.variant = values.empty() ? TableCellText::Variant::regular : variant;
    // A count and a trailing icon never show together.
    cell.showsIcon = hasIcon && !(iconTrailing && cell.supplement);
    return cell;
}

TableCellText TableViewBuilder::rangeCell(const std::vector<double>& normalizedWeights) const
{
    TableCellText cell;
    cell.variant = TableCellText::Variant::regular;
    std::vector<double> weights;
    std::copy_if(normalizedWeights.begin(), normalizedWeights.end(), std::back_inserter(weights),
                 [](double weight) { return !std::isnan(weight); });
    if (weights.empty()) {
        cell.supplement = std::string(empty);
        return cell;
    }
    const auto [lowest, highest] = std::minmax_element(weights.begin(), weights.end());
    const auto low = static_cast<long long>(FontTrait::cssWeight(*lowest));
    const auto high = static_cast<long long>(FontTrait::cssWeight(*highest));
    cell.supplement = *lowest == *highest ? std::to_string(low) : std::to_string(low) + "\u2013" + std::to_string(high);
    return cell;
}

TableCellText TableViewBuilder::namesCell(const std::vector<std::string>& names,
                                          std::optional<std::u32string_view> separators, bool markShortened) const
{
    TableCellText cell;
    cell.variant = TableCellText::Variant::regular;
    cell.text = longestCommonPrefix(names, separators);
    // The text is a beginning of every name, so it is shorter than the
    // longest name exactly when some name is longer than it.
    const bool someNameLonger = std::any_of(names.begin(), names.end(),
                                            [&](const std::string& name) { return name.size() > cell.text.size(); });
    if (markShortened && someNameLonger)
        cell.text += star;
    else if (cell.text.empty() && someNameLonger)
        cell.text = std::string(star);
    return cell;
}

std::optional<std::string> TableViewBuilder::shortened(const std::optional<std::string>& text, std::size_t limit)
{
    if (!text)
        return std::nullopt;
    const std::string cut = truncate(*text, limit, "\u2026");
    std::string result;
    result.reserve(cut.size());
    // Every line break becomes one space; the rest is copied byte for byte.
    for (std::size_t i = 0; i < cut.size();) {
        const auto byte = static_cast<unsigned char>(cut[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        const std::string_view piece(cut.data() + i, std::min(length, cut.size() - i));
        const bool lineBreak = (byte >= 0x0A && byte <= 0x0D) || piece == "\u0085" || piece == "\u2028" ||
                               piece == "\u2029";
        if (lineBreak)
            result += ' ';
        else
            result += piece;
        i += piece.size();
    }
    return result;
}

bool TableViewBuilder::ascending(std::string_view a, std::string_view b) { return a < b; }
bool TableViewBuilder::descending(std::string_view a, std::string_view b) { return b < a; }

} // namespace glyphora
