#pragma once
// Candidate names for a copy of a file, the way file managers name copies:
// "Font.otf", "Font copy.otf", "Font copy 2.otf", ... A name that is already a
// copy continues its numbering ("Font copy 7.otf" goes on with 8). The first
// candidate is the given name itself; the sequence never ends, so a caller
// takes candidates until it finds one it accepts (a name that is free).

#include <cstdint>
#include <filesystem>
#include <string>

namespace glyphora {

class FileNameGenerator {
public:
    // copySuffix is the word that marks a copy (localised "copy"), may be
    // empty, and goes into a regular expression as it stands: a suffix that
    // makes the pattern invalid throws std::regex_error.
    FileNameGenerator(const std::filesystem::path& file, const std::string& copySuffix);

    // The next candidate.
    std::filesystem::path next();

    std::filesystem::path directory;
    // The name without extension and without a recognised copy suffix or number.
    std::string baseName;
    // The extension without the dot; may be empty.
    std::string ext;
    std::string copySuffix;
    // The number of the next candidate; 0 stands for the plain name, 1 for the
    // suffix alone.
    int64_t duplicate = 0;
};

} // namespace glyphora
