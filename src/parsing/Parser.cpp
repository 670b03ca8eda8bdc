#include "parsing/Parser.h"

#include <stdexcept>

namespace glyphora {

Parser::Parser(Buffer data, std::int64_t location, bool bigEndian)
    : buffer_(data ? std::move(data) : std::make_shared<const Bytes>())
    , begin_(buffer_->data())
    , size_(static_cast<std::int64_t>(buffer_->size()))
    , bigEndian_(bigEndian)
{
    seek(location);
}

Parser::Parser(Bytes data, std::int64_t location, bool bigEndian)
    : Parser(std::make_shared<const Bytes>(std::move(data)), location, bigEndian)
{
}

Parser::Parser(const Parser& parent, std::int64_t position)
    : buffer_(parent.buffer_)
    , begin_(parent.begin_)
    , size_(parent.size_)
    , bigEndian_(parent.bigEndian_)
{
    seek(position);
}

std::string Parser::readString(std::int64_t length, TextEncoding encoding)
{
    require(length);
    std::span<const std::uint8_t> bytes(begin_ + location_, static_cast<std::size_t>(length));
    location_ += length;
    std::optional<std::string> text = TextDecoder::decode(bytes, encoding);
    if (!text)
        raise(ParserError::couldNotReadString, "bytes do not decode in the requested text encoding");
    return std::move(*text);
}

std::vector<std::uint16_t> Parser::readUInt16Array(std::int64_t count)
{
    if (count < 1)
        return {};
    if (count > (size_ - location_) / 2)
        throwOutOfBounds();
    std::vector<std::uint16_t> values(static_cast<std::size_t>(count));
    std::memcpy(values.data(), begin_ + location_, values.size() * 2);
    if (bigEndian_ != (std::endian::native == std::endian::big))
        for (std::uint16_t& value : values)
            value = byteSwap(value);
    location_ += count * 2;
    return values;
}

std::optional<Parser::TopDICTOperator> Parser::topDICTOperator(std::int64_t rawValue) noexcept
{
    const bool known = (rawValue >= 0 && rawValue <= 5) || (rawValue >= 13 && rawValue <= 18)
        || (rawValue >= 12000 && rawValue <= 12008) || (rawValue >= 12020 && rawValue <= 12023)
        || (rawValue >= 12030 && rawValue <= 12038);
    if (!known)
        return std::nullopt;
    return static_cast<TopDICTOperator>(rawValue);
}

std::vector<Parser::Bytes> Parser::readIndex()
{
    // Everything is checked on a cursor of our own first, so that a broken
    // INDEX neither allocates from its counts nor moves this cursor.
    Parser cursor(*this, location_);
    const std::uint16_t count = cursor.readUInt16();
    if (count == 0) {
        location_ = cursor.location_;
        return {};
    }
    const std::uint8_t offSize = cursor.readUInt8();
    const int width = offSize >= 1 && offSize <= 3 ? offSize : 4;
    const std::int64_t offsetCount = std::int64_t(count) + 1;
    cursor.require(offsetCount * width);
    const std::uint8_t* offsets = begin_ + cursor.location_;
    // Offsets count from 1, so offset o is the byte at (last offset byte) + o.
    const std::int64_t base = cursor.location_ + offsetCount * width - 1;

    std::uint32_t previous = decodeOffset(offsets, width);
    for (std::int64_t i = 1; i < offsetCount; ++i) {
        const std::uint32_t offset = decodeOffset(offsets + i * width, width);
        // A decreasing offset would be an object of negative length.
        if (offset < previous)
            throwOutOfBounds();
        previous = offset;
    }
    // Offsets never decrease, so when the last object ends inside the data
    // every object does, and together they are no larger than the data.
    const std::int64_t end = base + previous;
    if (end > size_)
        throwOutOfBounds();

    std::vector<Bytes> objects;
    objects.reserve(count);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t* first = begin_ + base + decodeOffset(offsets + i * width, width);
        const std::uint8_t* last = begin_ + base + decodeOffset(offsets + (i + 1) * width, width);
        objects.emplace_back(first, last);
    }
    location_ = end;
    return objects;
}

std::int64_t Parser::readDICTOperand(std::uint8_t b0)
{
    if (b0 >= 32 && b0 <= 246)
        return std::int64_t(b0) - 139;
    if (b0 >= 247 && b0 <= 250)
        return (std::int64_t(b0) - 247) * 256 + readUInt8() + 108;
    if (b0 >= 251 && b0 <= 254)
        return -(std::int64_t(b0) - 251) * 256 - readUInt8() - 108;
    if (b0 == 30) {
        // A real number: nibbles up to the end nibble 0xF. A number that ends
        // in a high nibble is padded with 0xF, so the low nibble always ends it.
        for (std::int64_t at = location_; at < size_; ++at) {
            if ((begin_[at] & 0x0F) == 0x0F) {
                location_ = at + 1;
                return -1;
            }
        }
        throwOutOfBounds();
    }
    if (b0 == 29) {
        require(4);
        const std::uint8_t* p = begin_ + location_;
        location_ += 4;
        return static_cast<std::int32_t>(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16
            | std::uint32_t(p[2]) << 8 | p[3]);
    }
    if (b0 == 28) {
        require(2);
        const std::uint8_t* p = begin_ + location_;
        location_ += 2;
        return static_cast<std::int16_t>(std::uint16_t(p[0] << 8 | p[1]));
    }
    return 0;
}

void Parser::throwOutOfBounds()
{
    raise(ParserError::outOfBounds, "read past the end of the data");
}

void Parser::throwBadOffsetSize(int offsetSize)
{
    throw std::invalid_argument("offset size must be 1 to 4, not " + std::to_string(offsetSize));
}

} // namespace glyphora
