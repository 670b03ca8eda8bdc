#include "foundation/PropertyList.h"

#include "foundation/Error.h"
#include "foundation/UnicodeScalars.h"

#include <bit>
#include <cstring>
#include <limits>

namespace glyphora {

const PropertyList* PropertyList::find(const std::string& key) const
{
    const auto* dictionary = get<Dictionary>();
    if (!dictionary)
        return nullptr;
    for (const auto& [name, value] : *dictionary)
        if (name == key)
            return &value;
    return nullptr;
}

namespace {

constexpr std::size_t trailerSize = 32;

// ---- text ----------------------------------------------------------------

bool isAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// UTF-8 to UTF-16; a malformed sequence becomes U+FFFD, as our strings are
// UTF-8 already and only a caller's mistake can make them otherwise.
std::vector<char16_t> toUtf16(const std::string& text)
{
    std::vector<char16_t> units;
    units.reserve(text.size());
    for (char32_t scalar : unicodeScalars(text)) {
        if (scalar >= 0x10000) {
            scalar -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (scalar >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
        } else {
            units.push_back(static_cast<char16_t>(scalar));
        }
    }
    return units;
}

// ---- writing -------------------------------------------------------------

class Writer {
public:
    std::vector<std::uint8_t> run(const PropertyList& root)
    {
        collect(root);
        refSize_ = objects_.size() < 0x100 ? 1 : objects_.size() < 0x10000 ? 2 : 4;

        out_.assign(BinaryPropertyList::header.begin(), BinaryPropertyList::header.end());
        std::vector<std::uint64_t> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.push_back(out_.size());
            writeObject(object);
        }
        const std::uint64_t tableOffset = out_.size();
        const int offsetSize = tableOffset < 0x100 ? 1 : tableOffset < 0x10000 ? 2 : tableOffset < 0x100000000ull ? 4 : 8;
        for (std::uint64_t offset : offsets)
            putUnsigned(offset, offsetSize);

        for (int i = 0; i < 6; ++i)
            out_.push_back(0);
        out_.push_back(static_cast<std::uint8_t>(offsetSize));
        out_.push_back(static_cast<std::uint8_t>(refSize_));
        putUnsigned(objects_.size(), 8);
        putUnsigned(0, 8); // the root is the first object
        putUnsigned(tableOffset, 8);
        return std::move(out_);
    }

private:
    // One object of the file: a value, or a dictionary key.
    struct Object {
        const PropertyList* value = nullptr;
        const std::string* key = nullptr;
        std::vector<std::size_t> references;
    };

    std::size_t collect(const PropertyList& value)
    {
        const std::size_t index = objects_.size();
        objects_.push_back(Object{&value, nullptr, {}});
        if (const auto* array = value.get<PropertyList::Array>()) {
            std::vector<std::size_t> references;
            for (const PropertyList& element : *array)
                references.push_back(collect(element));
            objects_[index].references = std::move(references);
        } else if (const auto* dictionary = value.get<PropertyList::Dictionary>()) {
            std::vector<std::size_t> keys;
            std::vector<std::size_t> values;
            for (const auto& [key, element] : *dictionary) {
                keys.push_back(objects_.size());
                objects_.push_back(Object{nullptr, &key, {}});
                values.push_back(collect(element));
            }
            keys.insert(keys.end(), values.begin(), values.end());
            objects_[index].references = std::move(keys);
        }
        return index;
    }

    void putUnsigned(std::uint64_t value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8)
            out_.push_back(static_cast<std::uint8_t>(value >> shift));
    }

    void putInteger(std::int64_t value)
    {
        if (value >= 0 && value < 0x100) {
            out_.push_back(0x10);
            putUnsigned(static_cast<std::uint64_t>(value), 1);
        } else if (value >= 0 && value < 0x10000) {
            out_.push_back(0x11);
            putUnsigned(static_cast<std::uint64_t>(value), 2);
        } else if (value >= 0 && value < 0x100000000ll) {
            out_.push_back(0x12);
            putUnsigned(static_cast<std::uint64_t>(value), 4);
        } else {
            out_.push_back(0x13);
            putUnsigned(static_cast<std::uint64_t>(value), 8);
        }
    }

    void putMarker(std::uint8_t kind, std::size_t count)
    {
        if (count < 15) {
            out_.push_back(static_cast<std::uint8_t>(kind | count));
        } else {
            out_.push_back(static_cast<std::uint8_t>(kind | 0x0F));
            putInteger(static_cast<std::int64_t>(count));
        }
    }

    void putString(const std::string& text)
    {
        if (isAscii(text)) {
            putMarker(0x50, text.size());
            out_.insert(out_.end(), text.begin(), text.end());
            return;
        }
        const std::vector<char16_t> units = toUtf16(text);
        putMarker(0x60, units.size());
        for (char16_t unit : units)
            putUnsigned(unit, 2);
    }

    void writeObject(const Object& object)
    {
        if (object.key) {
            putString(*object.key);
            return;
        }
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, PropertyList::Null>) {
                    out_.push_back(0x00);
                } else if constexpr (std::is_same_v<T, bool>) {
                    out_.push_back(value ? 0x09 : 0x08);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    putInteger(value);
                } else if constexpr (std::is_same_v<T, double>) {
                    out_.push_back(0x23);
                    putUnsigned(std::bit_cast<std::uint64_t>(value), 8);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    putString(value);
                } else if constexpr (std::is_same_v<T, PropertyList::Data>) {
                    putMarker(0x40, value.size());
                    out_.insert(out_.end(), value.begin(), value.end());
                } else if constexpr (std::is_same_v<T, PropertyList::Array>) {
                    putMarker(0xA0, object.references.size());
                    for (std::size_t reference : object.references)
                        putUnsigned(reference, refSize_);
                } else {
                    putMarker(0xD0, object.references.size() / 2);
                    for (std::size_t reference : object.references)
                        putUnsigned(reference, refSize_);
                }
            },
            object.value->value());
    }

    std::vector<Object> objects_;
    std::vector<std::uint8_t> out_;
    int refSize_ = 1;
};

// ---- reading -------------------------------------------------------------

using ReadError = BinaryPropertyList::ReadError;

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, const BinaryPropertyList::Limits& limits)
        : bytes_(bytes), limits_(limits)
    {
    }

    PropertyList run()
    {
        const std::size_t size = bytes_.size();
        if (size < BinaryPropertyList::header.size() + trailerSize ||
            std::memcmp(bytes_.data(), BinaryPropertyList::header.data(), BinaryPropertyList::header.size()) != 0)
            raise(ReadError::notBinaryPropertyList, "no binary property list header");
        if (size > limits_.maxBytes)
            raise(ReadError::tooLarge, "payload too large");

        const std::size_t trailer = size - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        refSize_ = bytes_[trailer + 7];
        const std::uint64_t objectCount = unsignedAt(trailer + 8, 8);
        const std::uint64_t top = unsignedAt(trailer + 16, 8);
        const std::uint64_t tableOffset = unsignedAt(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            raise(ReadError::badTrailer, "bad offset or reference size");
        // The objects lie between the header and the offset table, the table
        // between the objects and the trailer.
        if (tableOffset <= BinaryPropertyList::header.size() || tableOffset > trailer)
            raise(ReadError::badTrailer, "offset table outside the file");
        if (objectCount == 0 || objectCount > (trailer - tableOffset) / offsetSize_)
            raise(ReadError::badTrailer, "object count does not fit the offset table");
        if (top >= objectCount)
            raise(ReadError::badTrailer, "root object out of range");
        tableOffset_ = static_cast<std::size_t>(tableOffset);
        objectCount_ = static_cast<std::size_t>(objectCount);
        visiting_.assign(objectCount_, false);
        return object(static_cast<std::size_t>(top), 0);
    }

private:
    std::uint64_t unsignedAt(std::size_t at, std::size_t size) const
    {
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value = (value << 8) | bytes_[at + i];
        return value;
    }

    // The byte range [at, at + length) must lie within the objects' area.
    void require(std::size_t at, std::size_t length) const
    {
        if (at > tableOffset_ || length > tableOffset_ - at)
            raise(ReadError::badOffset, "object runs past its area");
    }

    std::size_t offsetOf(std::size_t index) const
    {
        const std::uint64_t offset = unsignedAt(tableOffset_ + index * offsetSize_, offsetSize_);
        if (offset < BinaryPropertyList::header.size() || offset >= tableOffset_)
            raise(ReadError::badOffset, "object offset out of range");
        return static_cast<std::size_t>(offset);
    }

    // The count of the object at `at` (marker included); moves `at` past it.
    std::size_t count(std::size_t& at)
    {
        const std::uint8_t low = bytes_[at] & 0x0F;
        ++at;
        if (low != 0x0F)
            return low;
        require(at, 1);
        const std::uint8_t marker = bytes_[at];
        if ((marker & 0xF0) != 0x10 || (marker & 0x0F) > 3)
            raise(ReadError::badObject, "bad extended count");
        const std::size_t size = std::size_t{1} << (marker & 0x0F);
        require(at + 1, size);
        const std::uint64_t value = unsignedAt(at + 1, size);
        at += 1 + size;
        // An eight-byte count is signed: a negative one is refused here too.
        if (value > tableOffset_)
            raise(ReadError::badObject, "count larger than the file");
        return static_cast<std::size_t>(value);
    }

    void account(std::size_t decodedBytes)
    {
        if (++values_ > limits_.maxValues)
            raise(ReadError::tooLarge, "too many values");
        if (decodedBytes > limits_.maxDecodedBytes - decoded_)
            raise(ReadError::tooLarge, "too many decoded bytes");
        decoded_ += decodedBytes;
    }

    std::vector<std::size_t> references(std::size_t at, std::size_t n)
    {
        if (n > (tableOffset_ - std::min(at, tableOffset_)) / refSize_)
            raise(ReadError::badOffset, "references run past their area");
        std::vector<std::size_t> result;
        result.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint64_t reference = unsignedAt(at + i * refSize_, refSize_);
            if (reference >= objectCount_)
                raise(ReadError::badOffset, "object reference out of range");
            result.push_back(static_cast<std::size_t>(reference));
        }
        return result;
    }

    PropertyList object(std::size_t index, std::size_t depth)
    {
        if (depth > limits_.maxDepth)
            raise(ReadError::tooDeep, "nested too deeply");
        if (visiting_[index])
            raise(ReadError::cycle, "object contains itself");
        std::size_t at = offsetOf(index);
        const std::uint8_t marker = bytes_[at];
        const std::uint8_t kind = marker & 0xF0;
        const std::uint8_t low = marker & 0x0F;

        switch (kind) {
        case 0x00:
            account(0);
            if (marker == 0x00)
                return PropertyList(PropertyList::Null{});
            if (marker == 0x08 || marker == 0x09)
                return PropertyList(marker == 0x09);
            raise(ReadError::badObject, "unknown marker");
        case 0x10: {
            account(0);
            if (low > 4)
                raise(ReadError::badObject, "bad integer size");
            const std::size_t size = std::size_t{1} << low;
            require(at + 1, size);
            if (size == 16) {
                // Sixteen-byte integers hold 64-bit values sign-extended.
                const std::uint64_t high = unsignedAt(at + 1, 8);
                const std::uint64_t value = unsignedAt(at + 9, 8);
                const bool negative = (value >> 63) != 0;
                if (high != (negative ? ~std::uint64_t{0} : 0))
                    raise(ReadError::badObject, "integer out of range");
                return PropertyList(static_cast<std::int64_t>(value));
            }
            const std::uint64_t value = unsignedAt(at + 1, size);
            return PropertyList(static_cast<std::int64_t>(value));
        }
        case 0x20:
        case 0x30: {
            account(0);
            if (kind == 0x30 && marker != 0x33)
                raise(ReadError::badObject, "unknown marker");
            const std::size_t size = kind == 0x30 ? 8 : std::size_t{1} << low;
            if (size != 4 && size != 8)
                raise(ReadError::badObject, "bad real size");
            require(at + 1, size);
            if (size == 4)
                return PropertyList(static_cast<double>(
                    std::bit_cast<float>(static_cast<std::uint32_t>(unsignedAt(at + 1, 4)))));
            return PropertyList(std::bit_cast<double>(unsignedAt(at + 1, 8)));
        }
        case 0x40: {
            const std::size_t n = count(at);
            require(at, n);
            account(n);
            return PropertyList(PropertyList::Data(bytes_.begin() + at, bytes_.begin() + at + n));
        }
        case 0x50: {
            const std::size_t n = count(at);
            require(at, n);
            account(n);
            std::string text(reinterpret_cast<const char*>(bytes_.data() + at), n);
            if (!isAscii(text))
                raise(ReadError::badObject, "ASCII string with other bytes");
            return PropertyList(std::move(text));
        }
        case 0x60: {
            const std::size_t n = count(at);
            if (n > (tableOffset_ - at) / 2)
                raise(ReadError::badOffset, "string runs past its area");
            account(n * 3);
            return PropertyList(utf16(at, n));
        }
        case 0x80: {
            account(0);
            const std::size_t size = std::size_t{low} + 1;
            if (size > 8)
                raise(ReadError::badObject, "bad UID size");
            require(at + 1, size);
            return PropertyList(static_cast<std::int64_t>(unsignedAt(at + 1, size)));
        }
        case 0xA0:
        case 0xC0: {
            const std::size_t n = count(at);
            const std::vector<std::size_t> elements = references(at, n);
            account(0);
            visiting_[index] = true;
            PropertyList::Array array;
            array.reserve(elements.size());
            for (std::size_t element : elements)
                array.push_back(object(element, depth + 1));
            visiting_[index] = false;
            return PropertyList(std::move(array));
        }
        case 0xD0: {
            const std::size_t n = count(at);
            if (n > std::numeric_limits<std::size_t>::max() / 2)
                raise(ReadError::badObject, "bad dictionary size");
            const std::vector<std::size_t> all = references(at, 2 * n);
            account(0);
            visiting_[index] = true;
            PropertyList::Dictionary dictionary;
            dictionary.reserve(n);
            for (std::size_t i = 0; i < n; ++i) {
                PropertyList key = object(all[i], depth + 1);
                auto* name = std::get_if<std::string>(&key.value());
                if (!name)
                    raise(ReadError::badObject, "dictionary key is not a string");
                std::string keyName = *name;
                dictionary.emplace_back(std::move(keyName), object(all[n + i], depth + 1));
            }
            visiting_[index] = false;
            return PropertyList(std::move(dictionary));
        }
        default:
            raise(ReadError::badObject, "unknown marker");
        }
    }

    std::string utf16(std::size_t at, std::size_t n) const
    {
        std::string text;
        text.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            char32_t unit = static_cast<char32_t>(unsignedAt(at + 2 * i, 2));
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                if (i + 1 >= n)
                    raise(ReadError::badObject, "lone surrogate");
                const auto low = static_cast<char32_t>(unsignedAt(at + 2 * (i + 1), 2));
                if (low < 0xDC00 || low > 0xDFFF)
                    raise(ReadError::badObject, "lone surrogate");
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                raise(ReadError::badObject, "lone surrogate");
            }
            appendUTF8(text, unit);
        }
        return text;
    }

    std::span<const std::uint8_t> bytes_;
    const BinaryPropertyList::Limits& limits_;
    std::size_t offsetSize_ = 0;
    std::size_t refSize_ = 0;
    std::size_t tableOffset_ = 0;
    std::size_t objectCount_ = 0;
    std::vector<bool> visiting_;
    std::size_t values_ = 0;
    std::size_t decoded_ = 0;
};

} // namespace

std::vector<std::uint8_t> BinaryPropertyList::write(const PropertyList& root)
{
    return Writer().run(root);
}

PropertyList BinaryPropertyList::read(std::span<const std::uint8_t> bytes)
{
    return read(bytes, Limits());
}

PropertyList BinaryPropertyList::read(std::span<const std::uint8_t> bytes, const Limits& limits)
{
    return Reader(bytes, limits).run();
}

} // namespace glyphora
