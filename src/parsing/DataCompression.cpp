#include "parsing/DataCompression.h"

#include "foundation/Error.h"

#include <zstd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace glyphora {

namespace {

using CE = DataCompression::CompressionError;

// A window of 16 MiB is well above what the reference data level uses; a stream
// that asks for more is refused instead of allocated.
constexpr int windowLogMax = 24;

struct DecoderDeleter {
    void operator()(ZSTD_DCtx* context) const noexcept { ZSTD_freeDCtx(context); }
};
struct EncoderDeleter {
    void operator()(ZSTD_CCtx* context) const noexcept { ZSTD_freeCCtx(context); }
};

void checkPageSize(std::size_t pageSize)
{
    if (pageSize == 0)
        throw std::invalid_argument("the page size of a compression stream must not be 0");
}

std::string codecMessage(std::size_t code)
{
    return std::string("zstd: ") + ZSTD_getErrorName(code);
}

} // namespace

Parser::Bytes DataCompression::decompress(Algorithm, std::size_t pageSize, std::span<const std::uint8_t> data,
                                          std::size_t outputLimit)
{
    checkPageSize(pageSize);
    if (data.empty())
        raise(CE::truncatedData, "no compressed data");
    std::unique_ptr<ZSTD_DCtx, DecoderDeleter> decoder(ZSTD_createDCtx());
    if (!decoder)
        raise(CE::codecFailure, "zstd: no decompression context");
    if (std::size_t code = ZSTD_DCtx_setParameter(decoder.get(), ZSTD_d_windowLogMax, windowLogMax); ZSTD_isError(code))
        raise(CE::codecFailure, codecMessage(code));

    Parser::Bytes result;
    Parser::Bytes page(pageSize);
    ZSTD_inBuffer input {data.data(), 0, 0};
    std::size_t fed = 0;
    for (;;) {
        // The next chunk once the decoder has taken all of the last one.
        if (input.pos == input.size && fed < data.size()) {
            const std::size_t length = std::min(pageSize, data.size() - fed);
            input = ZSTD_inBuffer {data.data() + fed, length, 0};
            fed += length;
        }
        ZSTD_outBuffer output {page.data(), page.size(), 0};
        const std::size_t pending = ZSTD_decompressStream(decoder.get(), &output, &input);
        if (ZSTD_isError(pending))
            raise(CE::damagedData, codecMessage(pending));
        if (output.pos > outputLimit - result.size())
            raise(CE::outputTooLarge,
                  "the data decompresses to more than " + std::to_string(outputLimit) + " bytes");
        result.insert(result.end(), page.begin(), page.begin() + static_cast<std::ptrdiff_t>(output.pos));
        // 0: the stream is complete and all of it handed out. Otherwise, with
        // every byte handed over and a page left unfilled, the decoder has
        // given all it can of a stream that goes on.
        const bool allFed = fed == data.size() && input.pos == input.size;
        if (allFed && pending == 0)
            return result;
        if (allFed && output.pos < output.size)
            raise(CE::truncatedData, "the compressed data ends inside the stream");
    }
}

Parser::Bytes DataCompression::compress(Algorithm, std::size_t pageSize, std::span<const std::uint8_t> data, int level)
{
    checkPageSize(pageSize);
    std::unique_ptr<ZSTD_CCtx, EncoderDeleter> encoder(ZSTD_createCCtx());
    if (!encoder)
        raise(CE::codecFailure, "zstd: no compression context");
    for (auto [parameter, value] : {std::pair {ZSTD_c_compressionLevel, level}, std::pair {ZSTD_c_checksumFlag, 1}}) {
        if (std::size_t code = ZSTD_CCtx_setParameter(encoder.get(), parameter, value); ZSTD_isError(code))
            raise(CE::codecFailure, codecMessage(code));
    }
    // The whole input is known: the encoder sizes its tables and window to
    // it, and the stream records its size, so the decoder needs no larger
    // window than the content.
    if (std::size_t code = ZSTD_CCtx_setPledgedSrcSize(encoder.get(), data.size()); ZSTD_isError(code))
        raise(CE::codecFailure, codecMessage(code));

    Parser::Bytes result;
    Parser::Bytes page(pageSize);
    auto run = [&](std::span<const std::uint8_t> chunk, ZSTD_EndDirective directive) {
        ZSTD_inBuffer input {chunk.data(), chunk.size(), 0};
        for (;;) {
            ZSTD_outBuffer output {page.data(), page.size(), 0};
            const std::size_t left = ZSTD_compressStream2(encoder.get(), &output, &input, directive);
            if (ZSTD_isError(left))
                raise(CE::codecFailure, codecMessage(left));
            result.insert(result.end(), page.begin(), page.begin() + static_cast<std::ptrdiff_t>(output.pos));
            if (directive == ZSTD_e_end ? left == 0 : input.pos == input.size)
                return;
        }
    };
    for (std::size_t start = 0; start < data.size(); start += pageSize)
        run(data.subspan(start, std::min(pageSize, data.size() - start)), ZSTD_e_continue);
    run({}, ZSTD_e_end);
    return result;
}

} // namespace glyphora
