#include "library/EmptyContainer.h"

namespace glyphora {

void EmptyContainer::fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion completion) const
{
    if (completion)
        completion({});
}

} // namespace glyphora
