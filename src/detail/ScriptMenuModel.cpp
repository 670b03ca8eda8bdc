#include "detail/ScriptMenuModel.h"

#include "detail/ScriptDetector.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <map>

namespace glyphora {

template <typename Item>
bool ScriptMenuModel::precedes(const Item& a, const Item& b)
{
    if (a.tag != b.tag)
        return a.tag < b.tag;
    return localizedStandardCompare(a.title, b.title) < 0;
}

std::vector<ScriptMenuModel::ScriptItem> ScriptMenuModel::items(
    const std::vector<FeaturesDataSource::ScriptQuery>& queries, const ScriptDetector& detector)
{
    std::vector<FeaturesDataSource::ScriptQuery> shown = queries;
    if (shown.empty())
        shown.push_back(FeaturesDataSource::ScriptQuery::defaultQuery());

    std::map<std::string, std::vector<FeaturesDataSource::ScriptQuery>> byScript;
    for (const FeaturesDataSource::ScriptQuery& query : shown)
        byScript[query.scriptTag.rawValue].push_back(query);

    std::vector<ScriptItem> items;
    for (const auto& [scriptTag, scriptQueries] : byScript) {
        const bool isDefault = scriptTag == OpenType::ScriptTag::defaultValue().rawValue;
        ScriptItem item{detector.scriptName(scriptTag), isDefault ? std::string() : scriptTag, isDefault ? 0 : 1, {}};
        for (const FeaturesDataSource::ScriptQuery& query : scriptQueries) {
            const bool isDefaultLanguage = query.langSysTag == OpenType::LangSysTag::defaultValue();
            item.languages.push_back({detector.languageName(query.langSysTag),
                                      isDefaultLanguage ? std::string() : query.langSysTag.rawValue,
                                      isDefaultLanguage ? 0 : 1, query});
        }
        std::stable_sort(item.languages.begin(), item.languages.end(), precedes<LanguageItem>);
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(), precedes<ScriptItem>);
    return items;
}

std::string ScriptMenuModel::buttonTitle(const FeaturesDataSource::ScriptQuery& query, const ScriptDetector& detector)
{
    std::string title = detector.scriptName(query.scriptTag);
    if (query.langSysTag != OpenType::LangSysTag::defaultValue())
        title += " \u2013 " + detector.languageName(query.langSysTag);
    return title;
}

} // namespace glyphora
