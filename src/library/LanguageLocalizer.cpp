#include "library/LanguageLocalizer.h"

#include "foundation/Localization.h"
#include "parsing/DataReader.h"
#include "platform/facilities/fonts/FontFace.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

namespace glyphora {

namespace {

// Locale identifiers take "_"; fonts and the environment give "-" as well.
icu::Locale parsed(const std::string& code)
{
    std::string identifier = code;
    for (char& c : identifier)
        if (c == '-')
            c = '_';
    return icu::Locale::createFromName(identifier.c_str());
}

std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string capitalised(const std::string& text, const icu::Locale& locale)
{
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toTitle(nullptr, locale);
    return utf8(unicode);
}

// ICU answers with the code itself when it has no name for it.
std::optional<std::string> named(const icu::UnicodeString& name, const char* code)
{
    const std::string text = utf8(name);
    if (text.empty() || icu::UnicodeString::fromUTF8(text).caseCompare(icu::UnicodeString::fromUTF8(code), 0) == 0)
        return std::nullopt;
    return text;
}

} // namespace

LanguageLocalizer::LanguageLocalizer(std::string locale, NameTable table)
    : locale_(std::move(locale)), table_(std::move(table))
{
    if (!table_)
        table_ = [](const std::string& code) { return DataReader::sharedLanguages()(Identifier<Common::ISO::Lang>(code)); };
}

std::optional<std::string> LanguageLocalizer::localizedName(const std::string& languageCode) const
{
    const icu::Locale display = icu::Locale::createFromName(locale_.c_str());
    const icu::Locale code = parsed(languageCode);
    if (code.isBogus())
        return std::nullopt;
    const char* language = code.getLanguage();
    icu::UnicodeString languageName;
    if (*language && named(code.getDisplayLanguage(display, languageName), language)) {
        icu::UnicodeString whole;
        return capitalised(utf8(code.getDisplayName(display, whole)), display);
    }
    const auto tableName = table_(*language ? std::string(language) : languageCode);
    if (!tableName)
        return std::nullopt;
    std::vector<std::string> parts;
    icu::UnicodeString scriptName, regionName;
    if (*code.getScript())
        if (auto name = named(code.getDisplayScript(display, scriptName), code.getScript()))
            parts.push_back(*name);
    if (*code.getCountry())
        if (auto name = named(code.getDisplayCountry(display, regionName), code.getCountry()))
            parts.push_back(*name);
    if (parts.empty())
        return tableName;
    std::string joined;
    const std::string separator = tr("list.separator", ", ", "Between the items of a list");
    for (const auto& part : parts)
        joined += (joined.empty() ? "" : separator) + part;
    return *tableName + " (" + capitalised(joined, display) + ")";
}

std::optional<std::string> LanguageLocalizer::localizedScriptName(const std::string& languageCode) const
{
    const icu::Locale display = icu::Locale::createFromName(locale_.c_str());
    const icu::Locale code = parsed(languageCode);
    if (code.isBogus() || !*code.getScript())
        return std::nullopt;
    icu::UnicodeString name;
    auto text = named(code.getDisplayScript(display, name), code.getScript());
    return text ? std::optional(capitalised(*text, display)) : std::nullopt;
}

std::vector<std::string> LanguageLocalizer::preferredLanguageCodes(const std::vector<std::string>& preferred)
{
    std::vector<std::string> codes;
    for (const auto& entry : preferred) {
        const icu::Locale locale = parsed(entry);
        const char* language = locale.isBogus() ? "" : locale.getLanguage();
        codes.push_back(*language ? std::string(language) : entry);
    }
    return codes;
}

std::vector<std::string> LanguageLocalizer::preferredLanguageCodes()
{
    return preferredLanguageCodes(FontFace::userLanguages());
}

} // namespace glyphora
