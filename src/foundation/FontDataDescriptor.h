#pragma once
// The user's own data on one font (its notes), as backups keep it:
// {"font": FontDescriptor, "notes": ...}; "notes" is left out when there are
// none, and an absent or null "notes" reads as none.

#include "foundation/FontDescriptor.h"

#include <optional>
#include <string>

namespace glyphora {

struct FontDataDescriptor {
    FontDescriptor font;
    std::optional<std::string> notes;

    bool operator==(const FontDataDescriptor&) const = default;
};

template <typename BasicJson>
void to_json(BasicJson& json, const FontDataDescriptor& data)
{
    json = BasicJson::object();
    json["font"] = BasicJson(data.font);
    if (data.notes)
        json["notes"] = *data.notes;
}

template <typename BasicJson>
void from_json(const BasicJson& json, FontDataDescriptor& data)
{
    if (!json.is_object())
        throw BasicJson::type_error::create(302, std::string("font data must be an object, but is ") + json.type_name(), &json);
    data.font = json.at("font").template get<FontDescriptor>();
    const auto notes = json.find("notes");
    if (notes == json.end() || notes->is_null())
        data.notes.reset();
    else
        data.notes = notes->template get<std::string>();
}

} // namespace glyphora
