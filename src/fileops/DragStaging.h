#pragma once
// The private folders that drags out of the program write their files into
// before a receiver copies them: $XDG_CACHE_HOME/glyphora/drag/<uuid>/, each
// made anew for one drag, mode 0700 like their parent, so that no other user
// can read the exported files or plant anything there. All of them are
// removed at start-up and at quit.
//
// A file promised by name (a glyph's SVG) is written there under one safe
// path component made from the name, and never over an existing entry.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class DragStaging {
public:
    // $XDG_CACHE_HOME/glyphora/drag
    static std::filesystem::path root();

    // A new empty folder for one drag, below root(). Throws std::system_error
    // when it cannot be made, or when root() is not a folder of this user.
    static std::filesystem::path makeFolder();

    // Removes every drag's folder; the root itself stays. Never follows a
    // link out of the root. Logs and goes on when something cannot be removed.
    static void clean();
};

// A file promised to another program: its contents, its base name (from a
// font or glyph name) and its extension ("svg").
struct FileExport {
    std::vector<std::uint8_t> data;
    std::string name;
    std::string extension;
};

// Writes the file into a new staging folder under its safe name plus
// extension and returns its path. Throws std::system_error when it cannot.
std::filesystem::path writePromisedFile(const FileExport& file);

} // namespace glyphora
