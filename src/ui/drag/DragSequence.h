#pragma once
// Numbers for drags that enter the program's drop targets: each drag gets one
// never given before in this process, so that two targets that count a
// drag's files under its number never share an entry.

#include <cstdint>

namespace glyphora {

std::int64_t newDragSequence();

} // namespace glyphora
