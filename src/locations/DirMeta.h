#pragma once
// The content of a location marker file: what the program wrote into the
// folder of a remote location. Remote says which remote source fills the
// folder, when it last synced and the source's own state.

#include "locations/RemoteState.h"
#include "storage/StoredObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

struct Remote {
    enum class RemoteType { Google };

    RemoteType type = RemoteType::Google;
    // When the last successful sync was handled.
    Date lastSync;
    // The state of the source of this type (GoogleSourceState for Google).
    std::shared_ptr<const RemoteState> state;

    static const char* rawValue(RemoteType type);
    static std::optional<RemoteType> remoteType(std::string_view rawValue);
};

struct DirMeta {
    static constexpr std::string_view appDescription = "Glyphora app imported location";
    static constexpr std::int64_t currentVersion = 1;

    // Free text, never interpreted when read.
    std::string description{appDescription};
    // Never compared when read.
    std::int64_t version = currentVersion;
    std::optional<Remote> remote;
};

} // namespace glyphora
