#pragma once
// The location marker file: ".glyphora-location" directly inside a remote
// location's folder, a compact JSON object that says the folder is a remote
// location, of which kind, when it last synced and the remote source's state.
// Plain linked folders get none.
//
// A marker is written atomically (a temporary file beside it, flushed to the
// disk, then renamed over it), so a crash or a full disk leaves the old marker
// or the new one, never a part of one. Reading treats the file as outside
// input: its size is bounded, and a truncated or malformed marker is refused
// as a whole, never repaired and never taken for a remote location.
//
// The caller holds access to the folder.

#include "locations/DirMeta.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

class DirMetaManager {
public:
    static constexpr std::string_view defaultFilename = ".glyphora-location";
    // Far above any real marker; a larger file is not one.
    static constexpr std::size_t maxFileSize = 16 * 1024 * 1024;

    enum class MetaError {
        // Not JSON, cut short, or without a key the format requires; the message says which.
        malformed,
        // The marker is readable but names no remote.
        couldNotGetRemoteMeta,
        // The state modifier of updatedRemote() gave no state.
        couldNotUpdateRemoteState,
    };

    // The new state for the current one, or null for none.
    using StateModifier = std::function<std::shared_ptr<const RemoteState>(const RemoteState& current)>;

    std::string filename{defaultFilename};

    // The marker of a folder: the file of that name directly inside it.
    std::filesystem::path url(const std::filesystem::path& folder) const;

    // Writes the marker into the folder, replacing the whole of any marker
    // there. Throws std::system_error for file-system failures; the folder then
    // holds its old marker, if any.
    void write(const DirMeta& meta, const std::filesystem::path& folder) const;

    // The folder's marker. Throws std::system_error when it cannot be read
    // (ENOENT when there is none) and Error<MetaError>::malformed when it is
    // not a marker.
    DirMeta read(const std::filesystem::path& folder) const;

    // The folder's remote section; throws as read(), and
    // Error<MetaError>::couldNotGetRemoteMeta when the marker names none.
    Remote remote(const std::filesystem::path& folder) const;
    // Whether the folder has a marker that reads and names a remote. A marker
    // that is there but damaged is logged as a warning.
    bool hasRemote(const std::filesystem::path& folder) const;
    // The remote's type ("Google") when the folder has a marker that reads
    // and names a remote; none otherwise (logged as hasRemote() does).
    std::optional<std::string> remoteType(const std::filesystem::path& folder) const;
    // The folder's remote with the state that modify makes of its current one,
    // type and last sync unchanged; nothing is written. Any failure to read a
    // remote is couldNotGetRemoteMeta; no new state is couldNotUpdateRemoteState.
    Remote updatedRemote(const std::filesystem::path& folder, const StateModifier& modify) const;

    static std::string encode(const DirMeta& meta);
    // Throws Error<MetaError>::malformed.
    static DirMeta decode(std::string_view bytes);

private:
    std::optional<Remote> probe(const std::filesystem::path& folder) const;
};

} // namespace glyphora
