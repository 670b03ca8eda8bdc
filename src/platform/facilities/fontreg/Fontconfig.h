#pragma once
// The few fontconfig calls the registry makes, each under one process-wide
// lock: fontconfig swaps its current configuration when it reloads, and the
// registry and its watcher must never list half-way through a reload.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::fontconfig {

// One face as fontconfig lists it: the file exactly as fontconfig found it
// (a link stays a link), and the face index without the named-instance bits.
struct ListedFace {
    std::string file;
    int index = 0;
    std::string postScriptName;
    // A named instance of a variable font, listed beside its face.
    bool namedInstance = false;
};

// Every face fontconfig offers now, in fontconfig's order (named instances of
// variable fonts listed as well, marked). Throws Error<FontRegistry::RegistryError>
// listingFailed or fontconfigUnavailable.
std::vector<ListedFace> listFaces();
// The faces offered under one PostScript name (fontconfig compares it without
// regard to case; the caller compares exactly).
std::vector<ListedFace> listFacesNamed(const std::string& postScriptName);

// The names and style of a face, for programs that ask for it by name.
struct NamedFace {
    std::string postScriptName;
    std::string family;
    std::string style;
    std::string fullName;
    bool bold = false;
    bool italic = false;
};
// The first face offered under exactly this PostScript name (letter case
// counts); none when fontconfig offers none or cannot be asked.
std::optional<NamedFace> faceNamed(const std::string& postScriptName);

// The folders fontconfig scans, with the subfolders it found, as configured
// (not canonical). Throws fontconfigUnavailable.
std::vector<std::filesystem::path> fontFolders();

// The faces of a file, read by fontconfig's own reader (face index order).
// Empty when fontconfig finds none.
std::vector<ListedFace> facesInFile(const std::filesystem::path& file);

// Loads the configuration and the font folders afresh, so that changes on
// disk made in the last instant are seen. fontconfig's own up-to-date check
// looks at most every 30 seconds and by whole seconds, so it would miss them.
// Throws refreshFailed.
void reload();

} // namespace glyphora::fontconfig
