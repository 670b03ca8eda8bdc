#pragma once
// The files of one catalogue family on disk: its folder and file names, the
// unpacking of its ZIP package, and the swap of a fully written folder into
// place. A family is always written into a new sibling folder first and
// renamed over its old folder only when everything was written, so a failure
// leaves the old folder as it was.
//
// Archives are outside input: an entry with an absolute path, "..", an empty
// component, a backslash or a control character, a link or device entry, too
// many entries, too many bytes (per package, per entry against its compressed
// size, per sync) or no file at all refuse the whole package before anything
// reaches the family's folder. Files are created with O_EXCL|O_NOFOLLOW.

#include "library/Tag.h"
#include "locations/GoogleSourceState.h"
#include "remote/GoogleAPI.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace FamilyPackage {

struct Limits {
    std::uint64_t maxEntries = 10'000;
    std::uint64_t maxTotalBytes = std::uint64_t(4) << 30;
    // How far an entry may inflate past its compressed size: fonts deflate
    // by a factor of two or three, a 4 MB bomb by a thousand. Entries that
    // inflate to less than ratioFloorBytes are not held to it.
    std::uint64_t maxRatio = 100;
    std::uint64_t ratioFloorBytes = std::uint64_t(1) << 20;
    // The bytes every package of one sync may unpack together, counted in
    // `syncBytes` when it is given (one counter shared by the sync's packages).
    std::uint64_t maxSyncBytes = std::uint64_t(32) << 30;
    std::shared_ptr<std::atomic<std::uint64_t>> syncBytes;
};

// The family's folder name: lowercased, with space / * < > ? % : | " \ each replaced by "-".
std::string subfolderName(std::string_view familyName);
// Whether a folder or file name made from catalogue text may be used as one
// path component: not "", ".", "..", not starting with ".", no "/" and no control character.
bool isSafeComponent(std::string_view name);
// File name -> file URL for a family without package (keyed by name, so two
// variants served from one URL still give two files); throws
// Error<RemoteDownloader::DownloadError>(failedExtracting) for a name that is not safe.
std::map<std::string, std::string> fileTargets(const GoogleAPI::Family& family);
// At most one style tag, from the catalogue's category.
std::vector<Tag> classificationTag(const GoogleAPI::Family& family);

// A new, empty folder beside `target` (hidden, unique) to write the family into.
std::filesystem::path makeStagingFolder(const std::filesystem::path& target);
// Removes the staging folders that unpacks killed midway left in `folder`
// (all of them, or only those of `target` when given); returns how many.
// Never follows a link. Run before a sync and before each install, when no
// unpack into the folder is under way.
std::size_t removeStagingFolders(const std::filesystem::path& folder, const std::filesystem::path* target = nullptr);
// Puts the staged folder in the target's place and removes what was there;
// the target must lie directly in its parent, which must be a real folder.
void replaceFolder(const std::filesystem::path& staged, const std::filesystem::path& target);

// Unpacks the entries of the archive that suit the preferred format into
// `folder` (an empty folder), several entries at once on the global pool;
// returns the format kept. On failure, entries may have been written into
// `folder` (install removes it). Throws
// Error<RemoteDownloader::DownloadError>: couldNotReadArchive when the file is
// not a ZIP archive, failedExtracting when an entry is refused or cannot be
// written (its CRC-32 included).
GoogleSourceState::ItemFormat extract(const std::filesystem::path& archive, const std::filesystem::path& folder,
                                      GoogleSourceState::ItemFormat preferred, const GoogleAPI::Family& family,
                                      const Limits& limits = {});

// Unpacking keeps its buffers from one package to the next; this lets them go
// (at the end of a sync). Safe from any thread, also while packages unpack.
void releaseBuffers();

// The whole package step of one family: unpacks into a staging folder beside
// `target` and swaps it into place; on any failure the staging folder is
// removed and `target` stays as it was. The family's folder name must be safe.
GoogleSourceState::ItemFormat install(const std::filesystem::path& archive, const std::filesystem::path& target,
                                      GoogleSourceState::ItemFormat preferred, const GoogleAPI::Family& family,
                                      const Limits& limits = {});

} // namespace FamilyPackage

} // namespace glyphora
