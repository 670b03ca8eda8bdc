#pragma once
// The files of one catalogue family on disk: its folder and file names, the
// unpacking of its ZIP package, and the swap of a fully written folder into
// place. A family is always written into a new sibling folder first and
// renamed over its old folder only when everything was written, so a failure
// leaves the old folder as it was.
//
// Archives are outside input: an entry with an absolute path, "..", an empty
// component, a backslash or a control character, a link or device entry, too
// many entries or too many bytes refuse the whole package before anything
// reaches the family's folder. Files are created with O_EXCL|O_NOFOLLOW.

#include "library/Tag.h"
#include "locations/GoogleSourceState.h"
#include "remote/GoogleAPI.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace FamilyPackage {

struct Limits {
    std::uint64_t maxEntries = 10'000;
    std::uint64_t maxTotalBytes = std::uint64_t(4) << 30;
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
