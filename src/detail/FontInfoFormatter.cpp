#include "detail/FontInfoFormatter.h"

#include "foundation/FontLanguage.h"
#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "library/LanguageLocalizer.h"
#include "parsing/FontDataExtractor.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/ManagedFont.h"
#include "ui/base/SharedTexts.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace glyphora {

namespace {

// Text split at every line break and run together with nothing between.
std::string withoutLineBreaks(const std::string& text)
{
    return replacingCharacters(text, U"\n\r\v\f\u0085\u2028\u2029", "");
}

// The line breaks a character counts as (CR LF is one).
bool isLineBreak(char32_t c)
{
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

std::string withPlain(const std::optional<std::string>& localized, const std::string& plain)
{
    return localized ? *localized + " (" + plain + ")" : plain;
}

std::unique_ptr<icu::DateFormat> makeFormat(icu::DateFormat::EStyle date, icu::DateFormat::EStyle time,
                                            const icu::Locale& locale, const std::string& zone)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(date, time, locale));
    if (format && !zone.empty())
        format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
    return format;
}

std::string formatDate(const icu::DateFormat* format, std::chrono::system_clock::time_point date)
{
    if (!format)
        return {};
    icu::UnicodeString text;
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
    format->format(static_cast<UDate>(millis), text);
    std::string utf8;
    return text.toUTF8String(utf8);
}

} // namespace

struct FontInfoFormatter::Formats {
    std::unique_ptr<icu::DateFormat> dateTime;
    std::unique_ptr<icu::DateFormat> date;
};

FontFacts FontFacts::from(const FontDataExtractor& extractor)
{
    FontFacts facts;
    facts.familyName = extractor.familyName();
    facts.localizedFamilyName = extractor.localizedFamilyName();
    facts.subFamilyName = extractor.subFamilyName();
    facts.localizedSubFamilyName = extractor.localizedSubFamilyName();
    facts.displayName = extractor.displayName();
    facts.localizedDisplayName = extractor.localizedDisplayName();
    facts.postScriptName = extractor.postScriptName();
    facts.filePath = extractor.filePath();
    facts.kind = extractor.info().formatDescription();
    facts.version = extractor.version();
    facts.numberOfGlyphs = extractor.numberOfGlyphs();
    facts.designer = extractor.designer();
    facts.designerURL = extractor.designerURL();
    facts.manufacturer = extractor.manufacturer();
    facts.vendorURL = extractor.vendorURL();
    facts.description = extractor.description();
    facts.copyright = extractor.copyright();
    facts.license = extractor.license();
    facts.licenseURL = extractor.licenseURL();
    facts.embedding = extractor.embedding();
    facts.languageKeys = extractor.languageKeys();
    return facts;
}

FontInfoFormatter::FontInfoFormatter(Options options) : formats_(std::make_unique<Formats>())
{
    const icu::Locale locale =
        options.locale.empty() ? icu::Locale::getDefault() : icu::Locale::createFromName(options.locale.c_str());
    locale_ = options.locale.empty() ? std::string(locale.getName()) : options.locale;
    formats_->dateTime = makeFormat(icu::DateFormat::kMedium, icu::DateFormat::kShort, locale, options.timeZone);
    formats_->date = makeFormat(icu::DateFormat::kMedium, icu::DateFormat::kNone, locale, options.timeZone);
}

FontInfoFormatter::~FontInfoFormatter() = default;

const std::string& FontInfoFormatter::fallback()
{
    static const std::string dash = "\u2013";
    return dash;
}

std::string FontInfoFormatter::dateTimeText(std::chrono::system_clock::time_point date) const
{
    return formatDate(formats_->dateTime.get(), date);
}

std::string FontInfoFormatter::dateText(std::chrono::system_clock::time_point date) const
{
    return formatDate(formats_->date.get(), date);
}

std::string FontInfoFormatter::reflowed(const std::string& text)
{
    // Lines as the font wrote them, without their breaks.
    std::vector<std::u32string> lines(1);
    const std::u32string scalars = unicodeScalars(text);
    for (std::size_t i = 0; i < scalars.size(); ++i) {
        const char32_t c = scalars[i];
        if (!isLineBreak(c)) {
            lines.back().push_back(c);
            continue;
        }
        if (c == U'\r' && i + 1 < scalars.size() && scalars[i + 1] == U'\n')
            ++i;
        lines.emplace_back();
    }
    const auto blank = [](char32_t c) { return c == U' ' || c == U'\t'; };
    std::u32string out;
    bool paragraphOpen = false, blankBefore = false;
    for (std::u32string& line : lines) {
        const auto first = std::find_if_not(line.begin(), line.end(), blank);
        if (first == line.end()) {
            // A blank line (or several) ends the paragraph.
            blankBefore = paragraphOpen;
            continue;
        }
        while (!line.empty() && blank(line.back()))
            line.pop_back();
        if (paragraphOpen)
            out += blankBefore ? U"\n\n" : U" ";
        // Inside a paragraph the next line's indent is no more than a space.
        out.append(paragraphOpen && !blankBefore ? first : line.begin(), line.end());
        paragraphOpen = true;
        blankBefore = false;
    }
    return utf8String(out);
}

std::optional<std::string> FontInfoFormatter::joined(const std::optional<std::string>& text,
                                                     const std::optional<std::string>& url)
{
    if (!text)
        return url;
    if (!url)
        return text;
    return *text + " " + trimmingNewlines(*url);
}

std::string FontInfoFormatter::activationDate(const ManagedFont& font) const
{
    if (!font.activated)
        return fallback();
    using Determination = ActivationRepo::ActivationMeta::Determination;
    switch (ActivationRepo::ActivationMeta::determination(*font.activated)) {
    case Determination::system:
        return "\u221E";
    case Determination::exact:
        return dateTimeText(*font.activated);
    case Determination::approximate:
        return sharedtexts::fontActivatedBeforeShort() + " " + dateText(*font.activated);
    }
    return fallback();
}

std::string FontInfoFormatter::languages(const std::vector<std::string>& keys) const
{
    const LanguageLocalizer localizer(locale_);
    std::vector<std::string> names;
    for (const std::string& code : FontLanguage::filterRedundant(keys, false))
        names.push_back(localizer.localizedName(code).value_or(code));
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    // Codes of one language (Romanian and Moldavian, a macrolanguage and its
    // variety) may share a name: each name is listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string out;
    for (const std::string& name : names) {
        if (!out.empty())
            out += "\u00A0\u2022 ";
        out += name;
    }
    return out;
}

std::vector<InformationRow> FontInfoFormatter::facts(const FontDataExtractor& extractor,
                                                     const ManagedFont* stored) const
{
    return facts(FontFacts::from(extractor), stored);
}

std::vector<InformationRow> FontInfoFormatter::facts(const FontFacts& f, const ManagedFont* stored) const
{
    namespace st = sharedtexts;
    const auto orFallback = [](const std::optional<std::string>& value) { return value.value_or(fallback()); };
    std::vector<InformationRow> rows;
    rows.push_back({st::fontFamily(), withPlain(f.localizedFamilyName, f.familyName)});
    std::string style;
    if (f.localizedSubFamilyName && f.subFamilyName)
        style = *f.localizedSubFamilyName + " (" + *f.subFamilyName + ")";
    else
        style = f.subFamilyName.value_or(f.localizedSubFamilyName.value_or(fallback()));
    rows.push_back({st::fontStyle(), style});
    rows.push_back({st::fontName(), withPlain(f.localizedDisplayName, f.displayName)});
    rows.push_back({st::fontPostscript(), f.postScriptName});
    rows.push_back({st::fontLocation(), f.filePath});
    rows.push_back({st::fontKind(), f.kind});
    rows.push_back({st::fontVersion(), orFallback(f.version)});
    rows.push_back({st::fontGlyphs(), std::to_string(f.numberOfGlyphs)});
    if (stored) {
        rows.push_back({st::contextInfoImported(), dateTimeText(stored->imported)});
        rows.push_back({st::fontActivated(), activationDate(*stored)});
    }
    const auto runTogether = [](const std::optional<std::string>& text) -> std::optional<std::string> {
        return text ? std::optional<std::string>(withoutLineBreaks(*text)) : std::nullopt;
    };
    rows.push_back({st::fontDesigner(), orFallback(joined(runTogether(f.designer), f.designerURL))});
    rows.push_back({st::fontManufacturer(), orFallback(joined(runTogether(f.manufacturer), f.vendorURL))});
    rows.push_back({st::fontDescription(), orFallback(f.description)});
    rows.push_back({st::fontCopyright(), orFallback(f.copyright)});
    const auto usage = f.embedding ? f.embedding->usage : FontEmbedRestrictionsExtractor::UsageRestriction::installable;
    rows.push_back({st::fontEmbedding(), FontEmbedRestrictionsExtractor::description(usage)});
    // A licence comes wrapped at the width of a text file; the table wraps
    // it again at its own, so only its paragraph breaks are kept.
    const auto reflow = [](const std::optional<std::string>& text) -> std::optional<std::string> {
        return text ? std::optional<std::string>(reflowed(*text)) : std::nullopt;
    };
    rows.push_back({st::fontLicense(), orFallback(joined(reflow(f.license), f.licenseURL))});
    const std::string languageList = languages(f.languageKeys);
    rows.push_back({st::fontLanguages(), languageList.empty() ? fallback() : languageList});
    return rows;
}

} // namespace glyphora
