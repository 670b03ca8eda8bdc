#include "foundation/CharacterSet.h"

#include <algorithm>

namespace glyphora {

CharacterSet::CharacterSet(const CharacterSet& other)
{
    *this = other;
}

CharacterSet& CharacterSet::operator=(const CharacterSet& other)
{
    if (this == &other)
        return *this;
    for (std::size_t index = 0; index < planeCount; ++index)
        planes_[index] = other.planes_[index] ? std::make_unique<Plane>(*other.planes_[index]) : nullptr;
    return *this;
}

CharacterSet::Plane& CharacterSet::plane(std::size_t index)
{
    if (!planes_[index])
        planes_[index] = std::make_unique<Plane>(Plane{});
    return *planes_[index];
}

void CharacterSet::insert(std::uint32_t codePoint)
{
    if (codePoint > maximumCodePoint)
        return;
    const std::uint32_t offset = codePoint & 0xFFFF;
    plane(codePoint >> 16)[offset / 8] |= static_cast<std::uint8_t>(1u << (offset % 8));
}

void CharacterSet::insert(std::uint32_t first, std::uint32_t last)
{
    last = std::min(last, maximumCodePoint);
    for (std::uint64_t codePoint = first; codePoint <= last; ++codePoint)
        insert(static_cast<std::uint32_t>(codePoint));
}

bool CharacterSet::contains(std::uint32_t codePoint) const
{
    if (codePoint > maximumCodePoint)
        return false;
    const Plane* bits = planes_[codePoint >> 16].get();
    const std::uint32_t offset = codePoint & 0xFFFF;
    return bits && ((*bits)[offset / 8] >> (offset % 8) & 1u) != 0;
}

std::vector<std::uint32_t> CharacterSet::codePoints() const
{
    std::vector<std::uint32_t> result;
    for (std::size_t index = 0; index < planeCount; ++index) {
        const Plane* bits = planes_[index].get();
        if (!bits)
            continue;
        const auto base = static_cast<std::uint32_t>(index << 16);
        for (std::size_t byte = 0; byte < planeBytes; ++byte) {
            // Most bytes of a sparse set are zero: skip them whole.
            const std::uint8_t value = (*bits)[byte];
            if (value == 0)
                continue;
            for (unsigned bit = 0; bit < 8; ++bit)
                if (value >> bit & 1u)
                    result.push_back(base + static_cast<std::uint32_t>(byte * 8 + bit));
        }
    }
    return result;
}

std::vector<char32_t> CharacterSet::scalars() const
{
    std::vector<char32_t> result;
    for (std::uint32_t codePoint : codePoints())
        if (codePoint < 0xD800 || (codePoint > 0xDFFF && codePoint <= maximumCodePoint))
            result.push_back(static_cast<char32_t>(codePoint));
    return result;
}

} // namespace glyphora
