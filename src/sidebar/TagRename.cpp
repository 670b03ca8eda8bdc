#include "sidebar/TagRename.h"

#include "library/Tag.h"

namespace glyphora {

std::string TagRename::newName(const Tag& tag, const std::string& typed)
{
    if (typed.empty() || tag.kind() != Tag::Kind::custom || typed.find('/') != std::string::npos)
        return typed;
    const std::string& id = tag.id();
    const std::size_t last = id.rfind('/');
    if (last == std::string::npos || last == 0)
        return typed;
    return id.substr(0, last + 1) + typed;
}

} // namespace glyphora
