#include "detail/InfoTags.h"

namespace glyphora {

bool isDetachableTag(const Tag& tag)
{
    const Tag plain = tag.uninverted();
    if (plain == Tag::active() || plain == Tag::tempActive())
        return false;
    return tag.isUsableByUser();
}

} // namespace glyphora
