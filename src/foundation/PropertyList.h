#pragma once
// Property list values and their binary form ("bplist00"), the format in
// which the program's private pasteboard types travel.
//
// Binary property lists reach us from any program through drags and the
// clipboard, so the reader trusts nothing: the trailer, every offset, every
// count and every object reference is checked against the bytes before use;
// nesting deeper than the limit, a reference back into an object still being
// read (a cycle) and payloads that would decode to more values or bytes than
// the limits allow are refused. Refusal throws Error<ReadError>; the reader
// never reads outside the bytes it was given.
//
// Supported objects: null, booleans, integers (1 to 8 bytes; 16-byte integers
// when they fit 64 bits), reals, dates (read as reals), data, ASCII and
// UTF-16 strings, UIDs (read as integers), arrays, sets (read as arrays) and
// dictionaries with string keys. The writer writes one object per value, in
// the smallest reference and offset sizes, strings as ASCII when they can be
// and UTF-16 otherwise.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

class PropertyList {
public:
    struct Null {
        friend bool operator==(const Null&, const Null&) = default;
    };
    using Data = std::vector<std::uint8_t>;
    using Array = std::vector<PropertyList>;
    // In the order written or read; the reader keeps duplicate keys as read.
    using Dictionary = std::vector<std::pair<std::string, PropertyList>>;
    using Value = std::variant<Null, bool, std::int64_t, double, std::string, Data, Array, Dictionary>;

    PropertyList() = default;
    PropertyList(Value value) : value_(std::move(value)) {}
    PropertyList(const char* text) : value_(std::string(text)) {}
    PropertyList(std::string text) : value_(std::move(text)) {}

    const Value& value() const { return value_; }

    // The value of the kind, or nullptr for another kind.
    template <typename T>
    const T* get() const { return std::get_if<T>(&value_); }

    // The first value under the key of a dictionary; nullptr when this is not
    // a dictionary or has no such key.
    const PropertyList* find(const std::string& key) const;

    friend bool operator==(const PropertyList&, const PropertyList&) = default;

private:
    Value value_;
};

class BinaryPropertyList {
public:
    enum class ReadError {
        notBinaryPropertyList, // no "bplist00" header, or too short for one and a trailer
        badTrailer,            // sizes, counts or offsets of the trailer out of range
        badOffset,             // an object offset or a reference outside the file
        badObject,             // an unknown marker, a bad length or bad text
        tooDeep,               // nesting beyond the depth limit
        cycle,                 // a container that contains itself
        tooLarge,              // more values or bytes than the limits allow
    };

    struct Limits {
        std::size_t maxBytes = 64u << 20;       // of the whole payload
        std::size_t maxDepth = 64;              // containers within containers
        std::size_t maxValues = 1u << 21;       // decoded values, shared ones counted each time
        std::size_t maxDecodedBytes = 64u << 20; // of decoded strings and data together
    };

    static constexpr std::string_view header = "bplist00";

    static std::vector<std::uint8_t> write(const PropertyList& root);
    static PropertyList read(std::span<const std::uint8_t> bytes);
    static PropertyList read(std::span<const std::uint8_t> bytes, const Limits& limits);
};

} // namespace glyphora
