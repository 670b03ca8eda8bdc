#include "parsing/TextDecoder.h"

#include <array>
#include <cerrno>
#include <iconv.h>

namespace glyphora {

namespace {

// iconv descriptors are costly to open and not safe to share between threads,
// while import reads the names of many fonts in parallel: each thread keeps
// one descriptor per encoding for its lifetime.
class IconvCache {
public:
    ~IconvCache()
    {
        for (iconv_t descriptor : descriptors_)
            if (descriptor != invalid())
                iconv_close(descriptor);
    }

    iconv_t get(int slot, const char* fromCode)
    {
        iconv_t& descriptor = descriptors_[static_cast<std::size_t>(slot)];
        if (descriptor == invalid())
            descriptor = iconv_open("UTF-8", fromCode);
        return descriptor;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    std::array<iconv_t, 4> descriptors_ {invalid(), invalid(), invalid(), invalid()};
};

enum Slot { utf16BE, utf16LE, macRoman, sjis };

std::optional<std::string> convert(std::span<const std::uint8_t> bytes, Slot slot, const char* fromCode)
{
    if (bytes.empty())
        return std::string();
    thread_local IconvCache cache;
    iconv_t descriptor = cache.get(slot, fromCode);
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr); // start from the initial state

    // Every source byte of these encodings yields at most 3 bytes of UTF-8
    // (one Mac Roman or half-width katakana byte, or a BMP UTF-16 unit pair
    // of 2 bytes), so one pass normally fits; grow on E2BIG regardless.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    std::size_t inLeft = bytes.size();
    std::size_t written = 0;
    for (;;) {
        char* outPtr = out.data() + written;
        std::size_t outLeft = out.size() - written;
        std::size_t result = iconv(descriptor, &in, &inLeft, &outPtr, &outLeft);
        written = static_cast<std::size_t>(outPtr - out.data());
        if (result != static_cast<std::size_t>(-1))
            break;
        if (errno != E2BIG) // EILSEQ: invalid bytes; EINVAL: cut-off sequence
            return std::nullopt;
        out.resize(out.size() * 2);
    }
    char* outPtr = out.data() + written;
    std::size_t outLeft = out.size() - written;
    if (iconv(descriptor, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1))
        return std::nullopt;
    out.resize(static_cast<std::size_t>(outPtr - out.data()));
    return out;
}

} // namespace

bool TextDecoder::isValidUTF8(std::span<const std::uint8_t> bytes) noexcept
{
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* end = p + bytes.size();
    while (p < end) {
        std::uint8_t b0 = *p;
        if (b0 < 0x80) {
            ++p;
            continue;
        }
        std::size_t length;
        std::uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0)
                low = 0xA0; // overlong
            else if (b0 == 0xED)
                high = 0x9F; // surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0)
                low = 0x90; // overlong
            else if (b0 == 0xF4)
                high = 0x8F; // above U+10FFFF
        } else {
            return false; // continuation byte, C0/C1 or F5..FF
        }
        if (static_cast<std::size_t>(end - p) < length)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (std::size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += length;
    }
    return true;
}

std::optional<std::string> TextDecoder::decode(std::span<const std::uint8_t> bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::utf8:
        if (!isValidUTF8(bytes))
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    case TextEncoding::utf16:
        if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE)
            return convert(bytes.subspan(2), utf16LE, "UTF-16LE");
        if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
            return convert(bytes.subspan(2), utf16BE, "UTF-16BE");
        return convert(bytes, utf16BE, "UTF-16BE");
    case TextEncoding::utf16BigEndian:
        return convert(bytes, utf16BE, "UTF-16BE");
    case TextEncoding::macOSRoman:
        return convert(bytes, macRoman, "MACINTOSH");
    case TextEncoding::shiftJIS:
        return convert(bytes, sjis, "SHIFT_JIS");
    }
    return std::nullopt;
}

} // namespace glyphora
