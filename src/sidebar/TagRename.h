#pragma once
// The whole new name of a user's tag renamed from its naming field. The field
// starts with the tag's whole path; a user who replaces it with a plain word
// means to rename the tag where it is, not to lift it to the top level. So a
// typed name without "/" keeps the tag's parent path in front, a typed path
// ("Partners/Acme") is the new name as typed, and a leading "/" ("/Acme")
// asks for the top level. The tag storage cleans the result.

#include <string>

namespace glyphora {

class Tag;

struct TagRename {
    static std::string newName(const Tag& tag, const std::string& typed);
};

} // namespace glyphora
