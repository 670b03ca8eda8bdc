#pragma once
// The bounds-checked cursor through which every binary structure is read:
// font tables (big-endian) and our reference data files (little-endian).
//
// Every read advances the cursor and throws Error<Parser::ParserError> with
// outOfBounds instead of passing the end; a failed read leaves the cursor
// where it was. Sub-parsers share the buffer (no copy) and have a cursor of
// their own. Integer reads are inline: import reads tables of thousands of
// fonts, and these calls are the innermost loop of every table reader.

#include "foundation/Error.h"
#include "parsing/TextDecoder.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace glyphora {

class Parser {
public:
    enum class ParserError {
        outOfBounds,        // a read, skip or seek beyond the end of the data
        couldNotReadString, // bytes that do not decode in the requested encoding
    };

    using Bytes = std::vector<std::uint8_t>;
    using Buffer = std::shared_ptr<const Bytes>;

    // The operators of a CFF Top DICT. A one-byte operator's value is its
    // byte; an escaped operator "12 x" has 12000 + x.
    enum class TopDICTOperator : std::int32_t {
        Version = 0,
        Notice = 1,
        FullName = 2,
        FamilyName = 3,
        Weight = 4,
        FontBBox = 5,
        UniqueID = 13,
        XUID = 14,
        Charset = 15,
        Encoding = 16,
        CharStrings = 17,
        Private = 18,
        Copyright = 12000,
        IsFixedPitch = 12001,
        ItalicAngle = 12002,
        UnderlinePosition = 12003,
        UnderlineThickness = 12004,
        PaintType = 12005,
        CharstringType = 12006,
        FontMatrix = 12007,
        StrokeWidth = 12008,
        SyntheticBase = 12020,
        PostScript = 12021,
        BaseFontName = 12022,
        BaseFontBlend = 12023,
        ROS = 12030,
        CIDFontVersion = 12031,
        CIDFontRevision = 12032,
        CIDFontType = 12033,
        CIDCount = 12034,
        UIDBase = 12035,
        FDArray = 12036,
        FDSelect = 12037,
        FontName = 12038,
    };

    // The Top DICT operator with this code, or nothing for a code that names
    // none (the DICT reader decides what an unknown operator means).
    static std::optional<TopDICTOperator> topDICTOperator(std::int64_t rawValue) noexcept;

    // A parser over a buffer, its cursor at `location` (0 ≤ location ≤ size,
    // otherwise outOfBounds). Font tables are big-endian.
    explicit Parser(Buffer data, std::int64_t location = 0, bool bigEndian = true);
    explicit Parser(Bytes data, std::int64_t location = 0, bool bigEndian = true);

    std::int64_t location() const noexcept { return location_; }
    // Same as seek(to:).
    void setLocation(std::int64_t position) { seek(position); }
    bool bigEndian() const noexcept { return bigEndian_; }
    std::span<const std::uint8_t> data() const noexcept { return {begin_, static_cast<std::size_t>(size_)}; }
    const Buffer& buffer() const noexcept { return buffer_; }
    std::int64_t size() const noexcept { return size_; }
    std::int64_t remaining() const noexcept { return size_ - location_; }

    // A parser over the same bytes with its own cursor at `position`, in this
    // parser's byte order; outOfBounds when position is outside 0...size.
    Parser subParser(std::int64_t position) const { return Parser(*this, position); }

    // One fixed-width integer in the parser's byte order (two's complement
    // for signed types), at any alignment.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    T read()
    {
        constexpr std::int64_t width = sizeof(T);
        if (size_ - location_ < width)
            throwOutOfBounds();
        using U = std::make_unsigned_t<T>;
        U value;
        std::memcpy(&value, begin_ + location_, sizeof(T));
        if constexpr (sizeof(T) > 1) {
            if (bigEndian_ != (std::endian::native == std::endian::big))
                value = byteSwap(value);
        }
        location_ += width;
        return static_cast<T>(value);
    }

    std::uint8_t readUInt8() { return read<std::uint8_t>(); }
    std::int8_t readInt8() { return read<std::int8_t>(); }
    std::uint16_t readUInt16() { return read<std::uint16_t>(); }
    std::int16_t readInt16() { return read<std::int16_t>(); }
    std::uint32_t readUInt32() { return read<std::uint32_t>(); }
    std::int32_t readInt32() { return read<std::int32_t>(); }
    std::uint64_t readUInt64() { return read<std::uint64_t>(); }
    std::int64_t readInt64() { return read<std::int64_t>(); }

    // An offset of 1, 2, 3 or 4 bytes. The 3-byte form is always most
    // significant byte first (it exists only in big-endian formats); the others
    // follow the parser's byte order. Any other size is a programming error
    // (std::invalid_argument).
    std::uint32_t readOffset(int offsetSize)
    {
        switch (offsetSize) {
        case 1: return read<std::uint8_t>();
        case 2: return read<std::uint16_t>();
        case 3: return readUInt24();
        case 4: return read<std::uint32_t>();
        default: throwBadOffsetSize(offsetSize);
        }
    }

    // A copy of the next `length` bytes; length 0 gives an empty buffer.
    Bytes readData(std::int64_t length)
    {
        require(length);
        const std::uint8_t* start = begin_ + location_;
        location_ += length;
        return Bytes(start, start + length);
    }

    // The next `length` bytes decoded into UTF-8. The bytes are consumed even
    // when they do not decode (couldNotReadString).
    std::string readString(std::int64_t length, TextEncoding encoding);

    // `count` unsigned 16-bit values in the parser's byte order. A count below
    // 1 reads nothing; a count that does not fit in the bytes left throws
    // before anything is allocated or consumed.
    std::vector<std::uint16_t> readUInt16Array(std::int64_t count);

    // One CFF INDEX at the cursor: count (16-bit), offSize, count + 1 offsets
    // (1-based, relative to the byte before the object data), the objects.
    // Returns a copy of each object in order and leaves the cursor after the
    // last one. An offSize other than 1, 2 or 3 reads 4-byte offsets. Offsets
    // that decrease, or objects that run past the end, throw outOfBounds
    // before anything is allocated; the cursor then stays where it was.
    std::vector<Bytes> readIndex();

    // The value of one CFF DICT number operand whose first byte `b0` the
    // caller has consumed; the operand's further bytes are read from the
    // cursor. A real number (b0 = 30) is skipped up to its end nibble and
    // gives -1; a b0 that starts no operand gives 0 and reads nothing.
    // Running out of bytes throws outOfBounds and leaves the cursor as it was.
    std::int64_t readDICTOperand(std::uint8_t b0);

    void skip(std::int64_t length)
    {
        require(length);
        location_ += length;
    }

    // Moves the cursor to an absolute position; the end itself is allowed.
    void seek(std::int64_t position)
    {
        if (position < 0 || position > size_)
            throwOutOfBounds();
        location_ = position;
    }

    // The OpenType pattern of a list of offsets to subtables. Reads the
    // element count (an unsigned 16-bit value at the cursor unless `count` is
    // given) and the whole offset list, then calls `element(Parser&, position)`
    // with a sub-parser at base + offset for each offset in order, and returns
    // the results. The cursor ends just after the offset list. An offset list
    // that runs past the end throws before any element is read; an element's
    // error ends the read and is passed on.
    template <typename Element>
    auto readOffsetArray(std::int64_t base, int offsetSize, std::optional<std::uint16_t> count, Element&& element)
        -> std::vector<std::invoke_result_t<Element&, Parser&, std::int64_t>>
    {
        using Result = std::invoke_result_t<Element&, Parser&, std::int64_t>;
        static_assert(!std::is_void_v<Result>, "the element reader returns the element");
        if (offsetSize < 1 || offsetSize > 4)
            throwBadOffsetSize(offsetSize);
        const std::int64_t n = count ? *count : read<std::uint16_t>();
        std::vector<Result> results;
        if (n == 0)
            return results;
        // Check the whole list first, then decode it in place: nothing is
        // allocated for the offsets and no element is read before the list
        // is known to fit.
        require(n * offsetSize);
        const std::uint8_t* list = begin_ + location_;
        location_ += n * offsetSize;
        results.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i < n; ++i) {
            const std::int64_t position = base + decodeOffset(list + i * offsetSize, offsetSize);
            Parser sub(*this, position);
            results.push_back(std::invoke(element, sub, position));
        }
        return results;
    }

private:
    Parser(const Parser& parent, std::int64_t position);

    // Throws unless `length` bytes (length ≥ 0) are left at the cursor.
    void require(std::int64_t length) const
    {
        if (length < 0 || length > size_ - location_)
            throwOutOfBounds();
    }

    std::uint32_t readUInt24()
    {
        require(3);
        const std::uint8_t* p = begin_ + location_;
        location_ += 3;
        return decodeOffset(p, 3);
    }

    // An offset of 1 to 4 bytes at p, which the caller has bounds-checked.
    std::uint32_t decodeOffset(const std::uint8_t* p, int offsetSize) const noexcept
    {
        switch (offsetSize) {
        case 1: return p[0];
        case 2: return bigEndian_ ? std::uint32_t(p[0]) << 8 | p[1] : std::uint32_t(p[1]) << 8 | p[0];
        case 3: return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        default:
            return bigEndian_ ? std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3]
                              : std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        }
    }

    template <typename U>
    static U byteSwap(U value) noexcept
    {
        if constexpr (sizeof(U) == 2)
            return static_cast<U>(__builtin_bswap16(value));
        else if constexpr (sizeof(U) == 4)
            return static_cast<U>(__builtin_bswap32(value));
        else
            return static_cast<U>(__builtin_bswap64(value));
    }

    [[noreturn]] static void throwOutOfBounds();
    [[noreturn]] static void throwBadOffsetSize(int offsetSize);

    Buffer buffer_;
    const std::uint8_t* begin_ = nullptr;
    std::int64_t size_ = 0;
    std::int64_t location_ = 0;
    bool bigEndian_ = true;
};

} // namespace glyphora
