#include "platform/facilities/bookmarks/BookmarkRecord.h"

#include "foundation/Error.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace glyphora {

namespace {

constexpr std::array<std::uint8_t, 4> magic = {'G', 'B', 'M', 'K'};
// Magic, version, kind, options, five 64-bit values, the path length.
constexpr std::size_t headerSize = 4 + 2 + 2 + 4 + 5 * 8 + 4;
constexpr std::size_t checksumSize = 4;

using FormatError = BookmarkRecord::FormatError;

std::uint32_t fnv1a(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    return hash;
}

class Writer {
public:
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}
    template <typename T>
    void put(T value)
    {
        auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }

private:
    std::vector<std::uint8_t>& out_;
};

// Reads only inside the bytes it was given; the caller checked the total size.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    template <typename T>
    T get()
    {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bits |= static_cast<std::uint64_t>(bytes_[offset_ + i]) << (8 * i);
        offset_ += sizeof(T);
        return static_cast<T>(bits);
    }
    std::size_t offset() const { return offset_; }
    void skip(std::size_t count) { offset_ += count; }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::size_t offset_ = 0;
};

// What realpath(3) gives: "/" or "/a/b" with no empty, "." or ".." parts.
bool isCanonical(std::string_view path)
{
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return false;
    if (path == "/")
        return true;
    if (path.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> BookmarkRecord::encode() const
{
    const std::string& text = path.native();
    if (!isCanonical(text) || text.size() > maxPathLength)
        raise(FormatError::badPath, "not an absolute canonical path: " + text);

    std::vector<std::uint8_t> out;
    out.reserve(headerSize + text.size() + checksumSize);
    out.insert(out.end(), magic.begin(), magic.end());
    Writer writer(out);
    writer.put<std::uint16_t>(currentVersion);
    writer.put<std::uint16_t>(static_cast<std::uint16_t>(identity.kind));
    writer.put<std::uint32_t>(creationOptions);
    writer.put<std::uint64_t>(identity.device);
    writer.put<std::uint64_t>(identity.inode);
    writer.put<std::uint64_t>(identity.size);
    writer.put<std::int64_t>(identity.modificationTimeNs);
    writer.put<std::int64_t>(identity.birthTimeNs);
    writer.put<std::uint32_t>(static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    writer.put<std::uint32_t>(fnv1a(out.data(), out.size()));
    return out;
}

BookmarkRecord BookmarkRecord::decode(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < magic.size() || std::memcmp(bytes.data(), magic.data(), magic.size()) != 0)
        raise(FormatError::notABookmark, "the data is not a bookmark");
    if (bytes.size() < headerSize + checksumSize)
        raise(FormatError::badLength, "the bookmark is cut short (" + std::to_string(bytes.size()) + " bytes)");

    Reader reader(bytes);
    reader.skip(magic.size());
    auto version = reader.get<std::uint16_t>();
    if (version == 0 || version > currentVersion)
        raise(FormatError::unsupportedVersion, "bookmark version " + std::to_string(version) + " is not supported");

    auto kind = reader.get<std::uint16_t>();
    BookmarkRecord record;
    record.creationOptions = reader.get<std::uint32_t>();
    record.identity.device = reader.get<std::uint64_t>();
    record.identity.inode = reader.get<std::uint64_t>();
    record.identity.size = reader.get<std::uint64_t>();
    record.identity.modificationTimeNs = reader.get<std::int64_t>();
    record.identity.birthTimeNs = reader.get<std::int64_t>();
    auto pathLength = reader.get<std::uint32_t>();

    // Compared without adding to the length read, which could wrap.
    if (pathLength > maxPathLength || bytes.size() - headerSize - checksumSize != pathLength)
        raise(FormatError::badLength, "the bookmark's lengths do not add up");

    std::size_t checked = headerSize + pathLength;
    reader.skip(pathLength);
    if (reader.get<std::uint32_t>() != fnv1a(bytes.data(), checked))
        raise(FormatError::damaged, "the bookmark's checksum does not match");

    if (kind > static_cast<std::uint16_t>(FileIdentity::Kind::other))
        raise(FormatError::damaged, "unknown bookmark kind " + std::to_string(kind));
    record.identity.kind = static_cast<FileIdentity::Kind>(kind);

    std::string text(reinterpret_cast<const char*>(bytes.data()) + headerSize, pathLength);
    if (!isCanonical(text))
        raise(FormatError::badPath, "the bookmark's path is not absolute and canonical");
    record.path = std::move(text);
    return record;
}

} // namespace glyphora
