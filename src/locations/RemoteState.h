#pragma once
// The persisted sync state of a remote source, kept in its location's marker
// file under "state". Immutable once made, so a Remote that shares it holds it
// as if by value.

#include <nlohmann/json_fwd.hpp>

namespace glyphora {

class RemoteState {
public:
    virtual ~RemoteState() = default;
    // The state as the JSON object stored under "state".
    virtual nlohmann::json encoded() const = 0;
};

} // namespace glyphora
