#pragma once
// Our own fontconfig configuration file: the <dir> of the session folder and
// the <rejectfont> patterns of the disabled files. The file is ours alone:
// it is read back as the record of what is disabled and written whole, with
// pugixml (so every path is escaped) and atomically (a temporary file in the
// same folder, renamed over the old one). Only platform/facilities/fontreg includes
// this header.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct FontRegistryConfig {
    std::optional<std::filesystem::path> sessionFolder;
    // The "file" strings of the reject patterns, in the file's order.
    std::vector<std::string> rejectedFiles;

    // An absent file reads as an empty configuration. Throws
    // Error<FontRegistry::RegistryError> configUnreadable when the file is
    // there but cannot be read or is not a fontconfig configuration.
    static FontRegistryConfig read(const std::filesystem::path& file);
    // Throws configNotWritten; the old file then stays as it was.
    void write(const std::filesystem::path& file) const;
};

} // namespace glyphora
