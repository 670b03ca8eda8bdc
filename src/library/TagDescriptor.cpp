#include "library/TagDescriptor.h"

#include "foundation/FontDescriptor.h"

#include <nlohmann/json.hpp>

void nlohmann::adl_serializer<glyphora::TagDescriptor>::to_json(nlohmann::json& json,
                                                                const glyphora::TagDescriptor& descriptor)
{
    json = nlohmann::json::object();
    json["tag"] = descriptor.tag;
    json["fonts"] = descriptor.fonts;
    if (!descriptor.files.empty() && descriptor.files.size() == descriptor.fonts.size()) {
        auto& files = json["files"] = nlohmann::json::array();
        for (const auto& file : descriptor.files)
            files.push_back({{"id", file.id}, {"path", file.path}});
    }
}

namespace {

// The "files" member when it reads as one object per font; otherwise none.
std::vector<glyphora::TagDescriptor::FontFile> filesOf(const nlohmann::json& json, std::size_t fontCount)
{
    const auto member = json.find("files");
    if (member == json.end() || !member->is_array() || member->size() != fontCount)
        return {};
    const auto text = [](const nlohmann::json& object, const char* key) {
        const auto value = object.find(key);
        return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
    };
    std::vector<glyphora::TagDescriptor::FontFile> files;
    files.reserve(fontCount);
    for (const auto& element : *member) {
        if (!element.is_object())
            return {};
        files.push_back({text(element, "id"), text(element, "path")});
    }
    return files;
}

} // namespace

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
    auto files = filesOf(json, fonts.size());
    return {std::move(tag), std::move(fonts), std::move(files)};
}
