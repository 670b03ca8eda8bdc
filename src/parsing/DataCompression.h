#pragma once
// Whole-buffer compression of the reference data files as one stream, fed and
// drained in pages. Decompression is bounded: it refuses a stream that would
// grow beyond an output limit or ask for a window beyond a fixed size, so a
// damaged or hostile file costs at most that much memory.

#include "parsing/Parser.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphora {

class DataCompression {
public:
    enum class Algorithm {
        zstd,
    };

    enum class CompressionError {
        damagedData,    // not a stream of the algorithm, or corrupt inside (checksum included)
        truncatedData,  // the data ends before the stream does (empty data included)
        outputTooLarge, // the stream decompresses to more than the output limit
        codecFailure,   // the codec could not be set up (out of memory)
    };

    // The page size of the reference data files, for input chunks and
    // output pages alike.
    static constexpr std::size_t pageSize = 65536;
    // Far above the largest reference file (under 2 MB decompressed).
    static constexpr std::size_t defaultOutputLimit = std::size_t(64) << 20;
    // The level the reference data generator writes with.
    static constexpr int referenceDataLevel = 12;

    // The decompressed bytes of one or more concatenated streams. The input
    // is handed to the decoder in chunks of `pageSize` bytes and the output
    // taken in pages of `pageSize` bytes. Throws Error<CompressionError>.
    static Parser::Bytes decompress(Algorithm algorithm, std::size_t pageSize, std::span<const std::uint8_t> data,
                                    std::size_t outputLimit = defaultOutputLimit);

    // One stream over `data`, fed in chunks of `pageSize` bytes, recording
    // the content's size and a checksum so that damage inside is caught; empty data
    // gives a stream of no content. The output depends only on the data, the
    // page size, the level and the codec's version.
    static Parser::Bytes compress(Algorithm algorithm, std::size_t pageSize, std::span<const std::uint8_t> data,
                                  int level = referenceDataLevel);
};

} // namespace glyphora
