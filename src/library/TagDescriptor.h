#pragma once
// A tag with the PostScript names of its fonts: the form in which tags travel
// between the library, backups and other collections of fonts.
//
// In JSON a descriptor is {"tag": {"name": <stored name>}, "fonts": [names]}.
// Reading also accepts "fonts" as font records ({"name", "digest"}) and keeps
// their names, so that documents listing fonts that way read too. When
// "fonts" reads neither way (missing, no array, names and records mixed), the
// error of the font-record reading is thrown. A "tag" whose name is no tag
// throws Error<Tag::DecodeError>::couldNotDecode with that name, whatever
// "fonts" holds. Other members are ignored.

#include "library/Tag.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace glyphora {

struct TagDescriptor {
    Tag tag;
    std::vector<std::string> fonts;

    // The same tag (Tag's equality) and the same names in the same order.
    bool operator==(const TagDescriptor&) const = default;
};

} // namespace glyphora

template <>
struct nlohmann::adl_serializer<glyphora::TagDescriptor> {
    static void to_json(nlohmann::json& json, const glyphora::TagDescriptor& descriptor);
    static glyphora::TagDescriptor from_json(const nlohmann::json& json);
};
