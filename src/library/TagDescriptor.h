#pragma once
// A tag with the PostScript names of its fonts: the form in which tags travel
// between the library, backups and other collections of fonts.
//
// In JSON a descriptor is {"tag": {"name": <stored name>}, "fonts": [names]},
// and, from backups of this program, "files": [{"id", "path"}], one per name:
// the library record and the file each font had, so that a restore tags the
// very copies that were tagged rather than every font of the same name.
// "files" is read only when it is a list of objects as long as "fonts", and is
// otherwise ignored.
// Reading also accepts "fonts" as font records ({"name", "digest"}) and keeps
// their names, so that documents listing fonts that way read too. When
// "fonts" reads neither way (missing, no array, names and records mixed), the
// error of the font-record reading is thrown. A "tag" whose name is no tag
// throws Error<Tag::DecodeError>::couldNotDecode with that name, whatever
// "fonts" holds. Other members are ignored.

#include "library/Tag.h"

#include <nlohmann/json_fwd.hpp>

#include <string>
#include <utility>
#include <vector>

namespace glyphora {

struct TagDescriptor {
    // Where a font of the tag was: its record's id in the library it was
    // written from and its file's path (either may be empty).
    struct FontFile {
        std::string id;
        std::string path;
        bool operator==(const FontFile&) const = default;
    };

    TagDescriptor(Tag tag, std::vector<std::string> fonts, std::vector<FontFile> files = {})
        : tag(std::move(tag)), fonts(std::move(fonts)), files(std::move(files))
    {
    }

    Tag tag;
    std::vector<std::string> fonts;
    // Empty, or one per font.
    std::vector<FontFile> files;

    // The same tag (Tag's equality), the same names in the same order, and the same files.
    bool operator==(const TagDescriptor&) const = default;
};

} // namespace glyphora

template <>
struct nlohmann::adl_serializer<glyphora::TagDescriptor> {
    static void to_json(nlohmann::json& json, const glyphora::TagDescriptor& descriptor);
    static glyphora::TagDescriptor from_json(const nlohmann::json& json);
};
