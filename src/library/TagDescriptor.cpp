#include "library/TagDescriptor.h"

#include "foundation/FontDescriptor.h"

#include <nlohmann/json.hpp>

void nlohmann::adl_serializer<glyphora::TagDescriptor>::to_json(nlohmann::json& json,
                                                                const glyphora::TagDescriptor& descriptor)
{
    json = nlohmann::json::object();
    json["tag"] = descriptor.tag;
    json["fonts"] = descriptor.fonts;
}

glyphora::TagDescriptor nlohmann::adl_serializer<glyphora::TagDescriptor>::from_json(const nlohmann::json& json)
{
    glyphora::Tag tag = json.at("tag").get<glyphora::Tag>();
    std::vector<std::string> fonts;
    try {
        fonts = json.at("fonts").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception&) {
        // The first reading's error is dropped: a document that fails both
        // readings is reported with the font records' error.
        fonts.clear();
        for (const auto& record : json.at("fonts").get<std::vector<glyphora::FontDescriptor>>())
            fonts.push_back(record.name);
    }
    return {std::move(tag), std::move(fonts)};
}
