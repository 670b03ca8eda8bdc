#pragma once
// What a drop from another program names, sorted out before anything is
// imported: the distinct files and folders it can import, at most
// maximumFiles of them, and what it leaves out and why. A drop's list may
// come from any program and name anything: a file many times over, web
// addresses, files that are gone or that this user may not read. Each
// distinct file is imported once; what is left out is counted, and the
// files past the bound are kept by name, so that the user is told of all
// of it (the import report, app/ImportReport). Files that are no fonts are
// the importer's to find.

#include <cstddef>
#include <filesystem>
#include <vector>

namespace glyphora {

// The entries of a drop that are not imported.
struct DropLeftOut {
    // Entries that name no file or folder of this computer: another scheme
    // or host, a malformed entry, nothing at the path, or something that is
    // neither a file nor a folder (a device, a pipe, a socket).
    std::size_t notFiles = 0;
    // Files and folders that this user cannot read.
    std::size_t notReadable = 0;
    // Readable files past the bound, in the order the drop named them.
    std::vector<std::filesystem::path> pastTheBound;

    bool empty() const { return notFiles == 0 && notReadable == 0 && pastTheBound.empty(); }
    bool operator==(const DropLeftOut&) const = default;
};

struct DroppedFiles {
    // The most files and folders one drop imports.
    static constexpr std::size_t maximumFiles = 10'000;

    // Canonical paths of the files and folders to import, each once, in the
    // order the drop first named them.
    std::vector<std::filesystem::path> files;
    DropLeftOut leftOut;
    // Entries that named a file named before (the same path, or another
    // path to the same file); not left out, only counted.
    std::size_t repeated = 0;

    // Sorts out the paths of a drop; `notFileEntries` are the entries that
    // named no local path at all, counted by the reader of the drop's data.
    static DroppedFiles sortOut(const std::vector<std::filesystem::path>& paths, std::size_t notFileEntries = 0);
};

} // namespace glyphora
