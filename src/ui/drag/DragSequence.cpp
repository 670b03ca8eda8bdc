#include "ui/drag/DragSequence.h"

#include <atomic>

namespace glyphora {

std::int64_t newDragSequence()
{
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1);
}

} // namespace glyphora
