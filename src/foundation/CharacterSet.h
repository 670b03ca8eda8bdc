#pragma once
// A set of Unicode code points, kept as one bitmap per plane: 8192 bytes of
// one bit each, code point 8·i + b at bit b (least significant first) of byte
// i. Planes without members take no space, so the set of a font's cmap or of
// a few dragged characters stays small. Surrogate code points can be members
// (a range over them adds them); scalars() leaves them out.
// A value; not thread-safe while it is being changed.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace glyphora {

class CharacterSet {
public:
    // U+10FFFF: the last code point of the seventeenth plane.
    static constexpr std::uint32_t maximumCodePoint = 0x10FFFF;

    CharacterSet() = default;
    CharacterSet(const CharacterSet& other);
    CharacterSet& operator=(const CharacterSet& other);
    CharacterSet(CharacterSet&&) noexcept = default;
    CharacterSet& operator=(CharacterSet&&) noexcept = default;

    // A value above maximumCodePoint is ignored: no plane holds it.
    void insert(std::uint32_t codePoint);
    // Every code point from first to last, both included; nothing when first
    // is above last. The range is cut at maximumCodePoint.
    void insert(std::uint32_t first, std::uint32_t last);
    bool contains(std::uint32_t codePoint) const;

    // The members, ascending.
    std::vector<std::uint32_t> codePoints() const;
    // The members that are Unicode scalars (no surrogates), ascending.
    std::vector<char32_t> scalars() const;

private:
    static constexpr std::size_t planeBytes = 8192;
    static constexpr std::size_t planeCount = 17;
    using Plane = std::array<std::uint8_t, planeBytes>;

    Plane& plane(std::size_t index);

    std::array<std::unique_ptr<Plane>, planeCount> planes_;
};

} // namespace glyphora
