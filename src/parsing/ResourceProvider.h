#pragma once
// The program's resource provider: a reference data file is found through a
// URL provider as "bin/NAME.bin", read whole and decompressed.

#include "parsing/ResourceProviding.h"

#include <memory>

namespace glyphora {

class ResourceProvider final : public ResourceProviding {
public:
    enum class ReadError {
        couldNotRead, // the file cannot be opened or read, or is larger than any data file can be
    };

    explicit ResourceProvider(std::shared_ptr<const ResourceURLProviding> urlProvider);

    // Finds the file, reads it and decompresses it (zstd, 64 KiB pages).
    // Throws the URL provider's error, Error<ReadError> or
    // Error<DataCompression::CompressionError>.
    Parser::Bytes contents(DataFile file) const override;

    const ResourceURLProviding& urlProvider() const noexcept { return *urlProvider_; }

private:
    std::shared_ptr<const ResourceURLProviding> urlProvider_;
};

} // namespace glyphora
