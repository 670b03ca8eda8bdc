#pragma once
// JSON read from outside (backups, other programs' files) with its nesting
// bounded: the parser stops at the first level deeper than the bound, so a
// crafted "[[[[..." never builds a deep tree nor exhausts the stack.

#include "foundation/Error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphora {

// The document of the bytes. Throws Error<E> with `tooDeep` when it nests
// deeper than maxDepth levels, with `invalid` (the parser's message) when it
// is no JSON.
template <typename E>
nlohmann::json parseBoundedJson(std::string_view bytes, std::size_t maxDepth, E tooDeep, E invalid)
{
    struct DepthExceeded {};
    try {
        return nlohmann::json::parse(bytes, [maxDepth](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
            if (depth > static_cast<int>(maxDepth))
                throw DepthExceeded{};
            return true;
        });
    } catch (const DepthExceeded&) {
        raise(tooDeep, "more than " + std::to_string(maxDepth) + " levels");
    } catch (const nlohmann::json::exception& failure) {
        raise(invalid, failure.what());
    }
}

} // namespace glyphora
