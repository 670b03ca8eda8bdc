#include "foundation/UUID.h"

#include <sys/random.h>

#include <random>

namespace glyphora {

UUID::UUID()
{
    // The kernel's generator, read with one call: an import makes one
    // identifier per face and file, and setting up a random_device for each
    // cost more than the rest of making the identifier. No state is shared
    // across threads.
    if (getrandom(bytes_.data(), bytes_.size(), 0) != static_cast<ssize_t>(bytes_.size())) {
        std::random_device device;
        for (std::size_t i = 0; i < bytes_.size(); i += 4) {
            const std::uint32_t word = device();
            for (std::size_t j = 0; j < 4; ++j)
                bytes_[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
        }
    }
    bytes_[6] = static_cast<std::uint8_t>((bytes_[6] & 0x0F) | 0x40); // version 4
    bytes_[8] = static_cast<std::uint8_t>((bytes_[8] & 0x3F) | 0x80); // RFC 4122 variant
}

std::string UUID::uuidString() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes_[i] >> 4];
        text += digits[bytes_[i] & 0x0F];
    }
    return text;
}

} // namespace glyphora
