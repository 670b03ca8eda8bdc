#pragma once
// A user-made family as the ordered list of its fonts, as backups keep it:
// {"name": ..., "fonts": [FontDescriptor...]}. Order matters for equality.

#include "foundation/FontDescriptor.h"

#include <string>
#include <vector>

namespace glyphora {

struct FamilyDescriptor {
    std::string name;
    std::vector<FontDescriptor> fonts;

    bool operator==(const FamilyDescriptor&) const = default;
};

template <typename BasicJson>
void to_json(BasicJson& json, const FamilyDescriptor& family)
{
    json = BasicJson::object();
    json["name"] = family.name;
    BasicJson fonts = BasicJson::array();
    for (const auto& font : family.fonts)
        fonts.push_back(BasicJson(font));
    json["fonts"] = std::move(fonts);
}

template <typename BasicJson>
void from_json(const BasicJson& json, FamilyDescriptor& family)
{
    if (!json.is_object())
        throw BasicJson::type_error::create(302, std::string("a family descriptor must be an object, but is ") + json.type_name(), &json);
    family.name = json.at("name").template get<std::string>();
    const auto& fonts = json.at("fonts");
    if (!fonts.is_array())
        throw BasicJson::type_error::create(302, std::string("\"fonts\" must be an array, but is ") + fonts.type_name(), &fonts);
    family.fonts.clear();
    family.fonts.reserve(fonts.size());
    for (const auto& font : fonts)
        family.fonts.push_back(font.template get<FontDescriptor>());
}

} // namespace glyphora
