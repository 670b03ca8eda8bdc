#include "detail/ScriptDetector.h"

#include "foundation/Localization.h"
#include "foundation/UnicodeScalars.h"
#include "library/LanguageLocalizer.h"
#include "parsing/DataReader.h"

#include <unicode/locid.h>
#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <utility>

namespace glyphora {

namespace {

std::string defaultLocale(std::string locale)
{
    return locale.empty() ? std::string(icu::Locale::getDefault().getName()) : locale;
}

} // namespace

ScriptDetector::ScriptDetector(std::string locale)
    : locale_(defaultLocale(std::move(locale))), localizer_(std::make_unique<LanguageLocalizer>(locale_))
{
}

ScriptDetector::~ScriptDetector() = default;

const std::string& ScriptDetector::defaultName()
{
    static const std::string name =
        tr("detail.features.default", "Default", "Name for default 'DFLT' OpenType Script/Language");
    return name;
}

std::string ScriptDetector::scriptName(const OpenType::ScriptTag& tag) const
{
    if (tag == OpenType::ScriptTag::defaultValue())
        return defaultName();
    std::vector<std::string> names;
    const bool endsInTwo = !tag.rawValue.empty() && tag.rawValue.back() == '2';
    for (const DataReaderTypes::ScriptTag& row : DataReader::sharedScriptTags()) {
        if (row.scriptTag != tag || row.name.empty())
            continue;
        std::optional<std::string> localized;
        if (row.iso)
            localized = isoScriptName(*row.iso);
        names.push_back(localized ? *localized + (endsInTwo ? " 2" : "") : row.name);
    }
    if (names.empty())
        return tag.rawValue;
    const std::string separator = tr("list.separator", ", ");
    std::string joined = names.front();
    for (std::size_t index = 1; index < names.size(); ++index)
        joined += separator + names[index];
    return joined;
}

std::optional<std::string> ScriptDetector::isoScriptName(const ScriptCode& code) const
{
    if (code.rawValue.empty())
        return std::nullopt;
    return localizer_->localizedScriptName("und-" + code.rawValue);
}

std::string ScriptDetector::languageName(const OpenType::LangSysTag& tag) const
{
    if (tag == OpenType::LangSysTag::defaultValue())
        return defaultName();
    for (const DataReaderTypes::LangSysTag& row : DataReader::sharedLangSysTags()) {
        if (row.langSysTag != tag)
            continue;
        if (!row.iso)
            return row.name;
        const std::string& code = row.iso->rawValue;
        if (code.starts_with("und-"))
            if (std::optional<std::string> script = localizer_->localizedScriptName(code))
                return *script;
        if (std::optional<std::string> language = localizer_->localizedName(code))
            return *language;
        return row.name;
    }
    return tag.rawValue;
}

std::optional<OpenType::ScriptTag> ScriptDetector::scriptTag(const ScriptCode& code)
{
    for (const DataReaderTypes::ScriptTag& row : DataReader::sharedScriptTags())
        if (row.iso && *row.iso == code)
            return row.scriptTag;
    return std::nullopt;
}

std::optional<ScriptDetector::ScriptCode> ScriptDetector::scriptCode(std::string_view text)
{
    static const std::array<std::string_view, 3> unspecific = {"Zinh", "Zyyy", "Zzzz"};
    // Per user-perceived character its first scalar: a combining mark
    // belongs to the character it sits on.
    for (const std::string_view character : graphemeClusters(text)) {
        std::size_t offset = 0;
        const char32_t scalar = nextScalar(character, offset);
        for (const ScriptCode& code : DataReader::sharedCharScripts()(scalar))
            if (std::find(unspecific.begin(), unspecific.end(), code.rawValue) == unspecific.end())
                return code;
    }
    return std::nullopt;
}

std::optional<ScriptDetector::ScriptCode> ScriptDetector::scriptCode(const DisplayContent& content)
{
    if (const auto* text = std::get_if<DisplayContent::Text>(&content.value))
        return scriptCode(text->text);
    if (const auto* character = std::get_if<DisplayContent::Character>(&content.value)) {
        const std::vector<ScriptCode> codes = DataReader::sharedCharScripts()(character->scalar);
        return codes.empty() ? std::nullopt : std::optional(codes.front());
    }
    return std::nullopt;
}

std::optional<ScriptDetector::ScriptCode> ScriptDetector::localeScriptCode() const
{
    char likely[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_addLikelySubtags(locale_.c_str(), likely, sizeof likely, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    char script[ULOC_SCRIPT_CAPACITY] = {};
    uloc_getScript(likely, script, sizeof script, &status);
    if (U_FAILURE(status) || script[0] == 0)
        return std::nullopt;
    return ScriptCode(std::string(script));
}

std::optional<FeaturesDataSource::ScriptQuery> ScriptDetector::preferredQuery(
    const std::vector<FeaturesDataSource::ScriptQuery>& queries, const std::optional<ScriptCode>& contentScript,
    const std::optional<ScriptCode>& localeScript)
{
    std::vector<OpenType::ScriptTag> candidates;
    if (contentScript)
        if (std::optional<OpenType::ScriptTag> tag = scriptTag(*contentScript))
            candidates.push_back(*tag);
    candidates.push_back(OpenType::ScriptTag::defaultValue());
    if (localeScript)
        if (std::optional<OpenType::ScriptTag> tag = scriptTag(*localeScript))
            candidates.push_back(*tag);
    for (const OpenType::ScriptTag& candidate : candidates) {
        const FeaturesDataSource::ScriptQuery* first = nullptr;
        for (const FeaturesDataSource::ScriptQuery& query : queries) {
            if (query.scriptTag != candidate)
                continue;
            if (query.langSysTag == OpenType::LangSysTag::defaultValue())
                return query;
            if (!first)
                first = &query;
        }
        if (first)
            return *first;
    }
    if (queries.empty())
        return std::nullopt;
    return queries.front();
}

std::optional<FeaturesDataSource::ScriptQuery> ScriptDetector::preferredQuery(
    const std::vector<FeaturesDataSource::ScriptQuery>& queries, const DisplayContent& content) const
{
    return preferredQuery(queries, scriptCode(content), localeScriptCode());
}

} // namespace glyphora
