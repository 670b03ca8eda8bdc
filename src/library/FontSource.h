#pragma once
// Where a stored font comes from: the linked folder that holds its file, or,
// for a file in no linked folder, how it reached the library.

#include "library/Tag.h"

#include <optional>
#include <string>

namespace glyphora {

class Database;
class ImportedDirectoryFinder;
struct ManagedFont;
struct ManagedBookmark;

struct FontSource {
    Tag tag;
    // The linked folder's stored path (ending in "/"); none outside linked folders.
    std::optional<std::string> path;
    bool operator==(const FontSource&) const = default;
};

// The innermost linked folder whose path begins the file's path (the given
// one, else the path of the font's bookmark), compared exactly. Outside
// linked folders, what the finder's sourceTag() makes of the bookmark: manual
// imports for a file the user chose, the system's fonts for a bookmark below
// the system's font folders, else the system's font list, all (after a
// warning) without a bookmark; all (after a warning) for a font without a
// file. Never throws. Reads `database`
// on the finder's thread.
FontSource findSource(ImportedDirectoryFinder& finder, const ManagedFont& font, Database& database,
                      const std::optional<std::string>& path = std::nullopt);
// The same with the font's bookmark already read (none when it has none).
FontSource findSource(ImportedDirectoryFinder& finder, const ManagedFont& font,
                      const std::optional<ManagedBookmark>& bookmark, const std::optional<std::string>& path);

} // namespace glyphora
