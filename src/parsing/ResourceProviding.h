#pragma once
// Where the reference data reader gets its files from. The reader holds one
// ResourceProviding and knows nothing else of where the bytes come from; the
// program's one provider reads them from the resources folder, tests hand in
// bytes of their own.

#include "parsing/DataReaderTypes.h"
#include "parsing/Packer.h"
#include "parsing/Parser.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

namespace glyphora {

// Finds a named resource file.
class ResourceURLProviding {
public:
    virtual ~ResourceURLProviding() = default;
    // The path of resource "name.extension" in `subdirectory` of the
    // resources (no dot and no extension when the extension is absent).
    // Throws when there is no such resource.
    virtual std::filesystem::path url(const std::string& resource, const std::optional<std::string>& extension,
                                      const std::optional<std::string>& subdirectory) const = 0;
};

class ResourceProviding {
public:
    using DataFile = DataReaderTypes::DataFile;

    virtual ~ResourceProviding() = default;

    // The decompressed bytes of a data file. Throws whatever went wrong
    // (missing, unreadable, not a valid stream).
    virtual Parser::Bytes contents(DataFile file) const = 0;

    // The value the data file holds, read by `packer`; none when the file
    // cannot be found, read, decompressed or decoded. Never throws: a failure
    // leaves the caller to fall back on an empty table. Nothing is cached, so
    // a failed file is tried again on the next call.
    template <Packer P>
    std::optional<typename P::Package> get(DataFile file, const P& packer) const noexcept
    {
        try {
            return unpack(packer, contents(file));
        } catch (const std::exception& error) {
            logFailure(file, error);
            return std::nullopt;
        }
    }

private:
    // Logs a data file that could not be read, with a breadcrumb for reports.
    static void logFailure(DataFile file, const std::exception& error) noexcept;
};

} // namespace glyphora
