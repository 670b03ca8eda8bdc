#pragma once
// A face whose table directory lists 65,535 tables, the most an sfnt header
// can claim: the font's own tables, then entries under distinct tags made of
// NUL and control bytes (0x00000000, 0x00000001, ...). Such a directory once
// wrote a 155 KB log line; FreeType takes over a second to open the face when
// the added tables lie inside the file.

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphora::testing {

namespace manytables {

inline std::uint32_t readUInt32(const std::string& bytes, std::size_t at)
{
    return (std::uint32_t(static_cast<unsigned char>(bytes[at])) << 24) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 16) |
           (std::uint32_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
           std::uint32_t(static_cast<unsigned char>(bytes[at + 3]));
}

inline void putUInt32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

} // namespace manytables

// `font` is a single sfnt face (not a collection). The added tables lie past
// the end of the file, or, with `inside`, each over 4 KB of the directory.
inline std::string withTableDirectoryOf65535(const std::string& font, bool inside)
{
    using namespace manytables;
    constexpr std::size_t claimed = 65'535;
    const std::size_t own = (static_cast<unsigned char>(font[4]) << 8) | static_cast<unsigned char>(font[5]);
    const std::size_t added = (claimed - own) * 16;
    std::string bytes = font.substr(0, 12 + own * 16);
    bytes[4] = static_cast<char>(claimed >> 8);
    bytes[5] = static_cast<char>(claimed & 0xFF);
    for (std::size_t i = 0; i < own; ++i) {
        const std::size_t at = 12 + i * 16 + 8;
        putUInt32(bytes, at, readUInt32(bytes, at) + static_cast<std::uint32_t>(added));
    }
    for (std::size_t i = 0; i < claimed - own; ++i) {
        std::string entry(16, '\0');
        putUInt32(entry, 0, static_cast<std::uint32_t>(i));
        putUInt32(entry, 8, inside ? static_cast<std::uint32_t>(12 + 16 * i) : 0x7FFF'0000u);
        putUInt32(entry, 12, 4096);
        bytes += entry;
    }
    return bytes + font.substr(12 + own * 16);
}

} // namespace glyphora::testing
