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

void Parser::throwOutOfBounds()
{
    raise(ParserError::outOfBounds, "read past the end of the data");
}

void Parser::throwBadOffsetSize(int offsetSize)
{
    throw std::invalid_argument("offset size must be 1 to 4, not " + std::to_string(offsetSize));
}

} // namespace glyphora
