#include "parsing/ResourceProvider.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include "parsing/DataCompression.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace glyphora {

void ResourceProviding::logFailure(DataFile file, const std::exception& error) noexcept
{
    try {
        Support::logger().error({"Could not get resource data", std::string(DataReaderTypes::rawValue(file)), error.what()});
    } catch (...) {
        // Logging must never turn a missing table into a crash.
    }
}

namespace fs = std::filesystem;

namespace {

[[noreturn]] void couldNotRead(const fs::path& path, const std::string& reason)
{
    raise(ResourceProvider::ReadError::couldNotRead, "could not read " + path.string() + ": " + reason);
}

Parser::Bytes readWholeFile(const fs::path& path)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        couldNotRead(path, error.message());
    // A data file never comes near the limit of what it may decompress to.
    if (size > DataCompression::defaultOutputLimit)
        couldNotRead(path, "the file is larger than any data file can be");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        couldNotRead(path, std::strerror(errno));
    Parser::Bytes bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        couldNotRead(path, "the file ended early");
    return bytes;
}

} // namespace

ResourceProvider::ResourceProvider(std::shared_ptr<const ResourceURLProviding> urlProvider)
    : urlProvider_(std::move(urlProvider))
{
    if (!urlProvider_)
        throw std::invalid_argument("a resource provider needs a URL provider");
}

Parser::Bytes ResourceProvider::contents(DataFile file) const
{
    const fs::path path = urlProvider_->url(std::string(DataReaderTypes::rawValue(file)), "bin", "bin");
    const Parser::Bytes compressed = readWholeFile(path);
    return DataCompression::decompress(DataCompression::Algorithm::zstd, DataCompression::pageSize, compressed);
}

} // namespace glyphora
