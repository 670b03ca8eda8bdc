#pragma once
// A found file that is of a font kind the library imports, with its kind.
//
// The kind comes from the extension where it names one ("otf", "ttf", "ttc",
// "otc", "dfont", "woff", "woff2", in any letter case); for the other font
// extensions, and for a name without one, from the file's content. Files
// whose extension is not a font extension are rejected without being opened.
// PostScript Type 1 files, generic fonts, text and data are no candidates.

#include "parsing/FontType.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct ImportCandidate {
    std::filesystem::path url;
    std::vector<std::string> tags;
    FontType type;

    // The candidate of a file, or none. Never throws; a file whose content
    // cannot be read is no candidate (logged at debug level).
    static std::optional<ImportCandidate> candidate(const std::filesystem::path& url, std::vector<std::string> tags);
    // The first eight kinds, those the library imports.
    static bool isImportable(FontType type) noexcept;
};

} // namespace glyphora
