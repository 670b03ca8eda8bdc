#pragma once
// The codec of the reference data files: small packers that write a value
// into bytes and read it back through a Parser, composed into the shape of
// each file. Integers are least significant byte first; a string is one
// length byte and that many UTF-8 bytes; an array is its count (of the
// array's count type) and its elements; a dictionary is its key-value pairs
// up to the end of the data, so it can only come last. Nothing else: no
// header, padding or tags.
//
// Packers are stateless values and may be used from any thread.

#include "parsing/DataReaderTypes.h"
#include "parsing/Parser.h"

#include <algorithm>
#include <concepts>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyphora {

// What the codec refuses beyond the Parser's own errors: values the format
// cannot hold are never written cut short, and a block that would end before
// it starts is never read into a range.
enum class PackerError {
    stringTooLong,   // more than 255 UTF-8 bytes
    tooManyElements, // more elements than the array's count type can count
    emptyIdentifier, // a present optional code with empty text: it would read back as absent
    reversedRange,   // a block whose last code point is below its first
};

// A packer writes values of its Package type with pack(value, bytes), which
// appends, and reads one with unpack(parser), which leaves the parser's
// cursor after it and throws Parser::ParserError (or PackerError) on bad data.
template <typename P>
concept Packer = std::copyable<P>
    && requires(const P& packer, const typename P::Package& value, Parser::Bytes& out, Parser& in) {
    packer.pack(value, out);
    { packer.unpack(in) } -> std::same_as<typename P::Package>;
};

// Reads one value from the start of decompressed data, little-endian; bytes
// after the value are ignored. Errors pass through.
template <Packer P>
typename P::Package unpack(const P& packer, Parser::Buffer data)
{
    Parser parser(std::move(data), 0, false);
    return packer.unpack(parser);
}

template <Packer P>
typename P::Package unpack(const P& packer, Parser::Bytes data)
{
    return unpack(packer, std::make_shared<const Parser::Bytes>(std::move(data)));
}

// The bytes of one value.
template <Packer P>
Parser::Bytes pack(const P& packer, const typename P::Package& value)
{
    Parser::Bytes bytes;
    packer.pack(value, bytes);
    return bytes;
}

template <std::integral T>
    requires(!std::same_as<T, bool>)
struct IntPacker {
    using Package = T;

    void pack(T value, Parser::Bytes& out) const
    {
        auto bits = static_cast<std::make_unsigned_t<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }

    T unpack(Parser& in) const { return in.read<T>(); }
};

struct StringPacker {
    using Package = std::string;

    void pack(const std::string& value, Parser::Bytes& out) const;
    std::string unpack(Parser& in) const;
};

template <Packer E, std::unsigned_integral C>
struct ArrayPacker {
    using Package = std::vector<typename E::Package>;

    E elements {};
    IntPacker<C> countPacker {};

    void pack(const Package& value, Parser::Bytes& out) const
    {
        if (value.size() > std::numeric_limits<C>::max())
            raise(PackerError::tooManyElements,
                  std::to_string(value.size()) + " elements do not fit the array's count");
        countPacker.pack(static_cast<C>(value.size()), out);
        for (const auto& element : value)
            elements.pack(element, out);
    }

    Package unpack(Parser& in) const
    {
        const C count = countPacker.unpack(in);
        Package result;
        // Every element takes at least one byte, so a count beyond the bytes
        // left is bad data; reserve no more than what can be there.
        result.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, in.remaining())));
        for (C i = 0; i < count; ++i)
            result.push_back(elements.unpack(in));
        return result;
    }
};

template <Packer K, Packer V>
struct DictPacker {
    using Package = std::unordered_map<typename K::Package, typename V::Package>;

    K keys {};
    V values {};

    void pack(const Package& value, Parser::Bytes& out) const
    {
        std::vector<const typename Package::value_type*> entries;
        entries.reserve(value.size());
        for (const auto& entry : value)
            entries.push_back(&entry);
        // Any order reads back the same; a sorted one makes equal tables
        // give equal bytes.
        if constexpr (std::totally_ordered<typename K::Package>)
            std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
        for (const auto* entry : entries) {
            keys.pack(entry->first, out);
            values.pack(entry->second, out);
        }
    }

    // Pairs up to the end of the data; a key read again keeps the later value.
    Package unpack(Parser& in) const
    {
        Package result;
        while (in.location() != in.size()) {
            auto key = keys.unpack(in);
            auto value = values.unpack(in);
            result.insert_or_assign(std::move(key), std::move(value));
        }
        return result;
    }
};

template <typename Kind>
struct IdentifierPacker {
    using Package = Identifier<Kind>;

    StringPacker strPacker {};

    void pack(const Package& value, Parser::Bytes& out) const { strPacker.pack(value.rawValue, out); }
    Package unpack(Parser& in) const { return Package(strPacker.unpack(in)); }
};

// First code point, last code point, name.
struct BlockPacker {
    using Package = DataReaderTypes::Block;

    IntPacker<std::uint32_t> charPacker {};
    StringPacker strPacker {};

    void pack(const Package& value, Parser::Bytes& out) const;
    Package unpack(Parser& in) const;
};

// Anchor (u32), then suborder (one signed byte): five bytes.
struct CollationReorderPacker {
    using Package = DataReaderTypes::CollationReorder;

    IntPacker<std::uint32_t> charPacker {};
    IntPacker<std::int8_t> subPacker {};

    void pack(const Package& value, Parser::Bytes& out) const;
    Package unpack(Parser& in) const;
};

// The named ranges with a 16-bit count, then the names to the end.
struct CharNamesPacker {
    using Package = DataReaderTypes::CharNames;

    ArrayPacker<BlockPacker, std::uint16_t> rangesPacker {};
    DictPacker<IntPacker<std::uint32_t>, StringPacker> namesPacker {};

    void pack(const Package& value, Parser::Bytes& out) const;
    Package unpack(Parser& in) const;
};

// Tag, name, ISO code; the empty string stands for an absent code.
struct ScriptTagPacker {
    using Package = DataReaderTypes::ScriptTag;

    StringPacker strPacker {};

    void pack(const Package& value, Parser::Bytes& out) const;
    Package unpack(Parser& in) const;
};

// Tag, name, BCP 47 tag; the empty string stands for an absent tag.
struct LangSysTagPacker {
    using Package = DataReaderTypes::LangSysTag;

    StringPacker strPacker {};

    void pack(const Package& value, Parser::Bytes& out) const;
    Package unpack(Parser& in) const;
};

// The composition of each of the eight data files.
struct ReferenceDataPackers {
    using HTMLEntities = DictPacker<IntPacker<std::uint32_t>, StringPacker>;
    using CharNames = CharNamesPacker;
    using ScriptTags = ArrayPacker<ScriptTagPacker, std::uint8_t>;
    using LangSysTags = ArrayPacker<LangSysTagPacker, std::uint16_t>;
    using CharScripts = DictPacker<IntPacker<std::uint32_t>,
                                   ArrayPacker<IdentifierPacker<Common::ISO::Script>, std::uint8_t>>;
    using Blocks = ArrayPacker<BlockPacker, std::uint16_t>;
    using Collation = DictPacker<IntPacker<std::uint32_t>, CollationReorderPacker>;
    using Languages = DictPacker<IdentifierPacker<Common::ISO::Lang>, StringPacker>;
};

} // namespace glyphora
