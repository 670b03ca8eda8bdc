#include "library/EmptyContainer.h"

#include "platform/dispatch/DispatchQueue.h"

namespace glyphora {

void EmptyContainer::fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion completion) const
{
    DispatchQueue::main().async([completion = std::move(completion)] { completion({}); });
}

} // namespace glyphora
