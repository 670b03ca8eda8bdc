// What the Features tab would list for each face named on standard input
// ("<path>\t<face index>" per line), as one JSON object per line:
//   {"file", "face", "queries": [[script, langSys], ...],
//    "listed": {"script/langSys": [tags]}}
// The first line describes the vocabulary the grouping rules use:
//   {"catalogue": [...], "misc": [...], "registered": [...], "automatic": [...]}
// check_feature_corpus.py compares it with what fontTools reads.

#include "detail/FeaturesDataSource.h"
#include "parsing/FeatureGroup.h"
#include "parsing/OTFeature.h"
#include "platform/facilities/fonts/FontFace.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <string>

using namespace glyphora;

namespace {

nlohmann::json vocabulary()
{
    nlohmann::json catalogue = nlohmann::json::array(), misc = nlohmann::json::array(),
                   registered = nlohmann::json::array(), automatic = nlohmann::json::array();
    for (const std::string& tag : FeaturesDataSource::catalogueTags())
        catalogue.push_back(tag);
    for (const auto& subGroup : FeatureGroup::misc().subGroups)
        for (const DisplayFeature& feature : subGroup)
            misc.push_back(feature.rawValue());
    for (const OTFeature feature : OTFeature::allCases()) {
        registered.push_back(std::string(feature.rawValue()));
        if (feature.usage() == OTFeature::Usage::required || feature.usage() == OTFeature::Usage::automatic)
            automatic.push_back(std::string(feature.rawValue()));
    }
    return {{"catalogue", catalogue}, {"misc", misc}, {"registered", registered}, {"automatic", automatic}};
}

nlohmann::json describe(const std::string& path, int faceIndex)
{
    nlohmann::json result{{"file", path}, {"face", faceIndex}};
    try {
        FeaturesDataSource source(std::make_shared<const FontFace>(path, faceIndex));
        nlohmann::json queries = nlohmann::json::array();
        nlohmann::json listed = nlohmann::json::object();
        for (const FeaturesDataSource::ScriptQuery& query : source.scriptQueries()) {
            queries.push_back({query.scriptTag.rawValue, query.langSysTag.rawValue});
            nlohmann::json tags = nlohmann::json::array();
            for (const FeatureGroup& group : source.featureGroups(query))
                for (const auto& subGroup : group.subGroups)
                    for (const DisplayFeature& feature : subGroup)
                        tags.push_back(feature.rawValue());
            listed[query.scriptTag.rawValue + "/" + query.langSysTag.rawValue] = tags;
        }
        result["queries"] = queries;
        result["listed"] = listed;
    } catch (const std::exception& error) {
        result["error"] = error.what();
    }
    return result;
}

} // namespace

int main()
{
    std::cout << vocabulary().dump() << '\n';
    for (std::string line; std::getline(std::cin, line);) {
        const std::size_t tab = line.rfind('\t');
        if (tab == std::string::npos)
            continue;
        std::cout << describe(line.substr(0, tab), std::stoi(line.substr(tab + 1))).dump(-1, ' ', false,
                                                                                      nlohmann::json::error_handler_t::replace)
                  << '\n';
    }
    return 0;
}
