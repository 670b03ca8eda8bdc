#pragma once
// The two digests that identify a face independently of its path. The
// library stores them with every face, backups carry them and imported
// families and notes find their faces again by them, so every byte fed, its
// order and its width are a stored format: never change them.
//
// Version 1 is the DJB2 hash (of Unicode scalars) of, in this order: the
// version, designer and manufacturer strings that are present; for a face
// with tables, the abbreviations of its table families sorted ("AAT" before
// "OT") and of its outline kind ("CFF" or "TT"); the file's extension in
// lower case.
//
// Version 2 is the first 8 bytes, least significant first, of the SHA-256 of
// the 'head' table (else the 'bhed' table) as stored, the file's size as 8
// bytes least significant first, and the version string in UTF-8; a missing
// input feeds nothing.

#include "parsing/FontFormat.h"
#include "parsing/Parser.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace glyphora {

struct FontDigest {
    static std::int64_t version1(const std::optional<std::string>& version, const std::optional<std::string>& designer,
                                 const std::optional<std::string>& manufacturer, const FontFormat& format,
                                 const std::filesystem::path& url);

    static std::int64_t version2(const std::optional<Parser::Bytes>& headTable, std::optional<std::int64_t> fileSize,
                                 const std::optional<std::string>& version);
};

} // namespace glyphora
