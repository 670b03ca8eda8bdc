#include "platform/facilities/bookmarks/BookmarkRecord.h"
#include "platform/facilities/bookmarks/FileBookmark.h"

#include "foundation/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

using FormatError = BookmarkRecord::FormatError;
using Bytes = std::vector<std::uint8_t>;

BookmarkRecord sampleRecord(const std::string& path, FileIdentity::Kind kind = FileIdentity::Kind::file)
{
    BookmarkRecord record;
    record.path = path;
    record.identity.device = 0x0803;
    record.identity.inode = 0x1122334455667788ull;
    record.identity.size = kind == FileIdentity::Kind::file ? 48'213 : 0;
    record.identity.modificationTimeNs = kind == FileIdentity::Kind::file ? 1'700'000'000'123'456'789 : 0;
    record.identity.birthTimeNs = -5;
    record.identity.kind = kind;
    record.creationOptions = FileBookmark::withSecurityScope | FileBookmark::securityScopeAllowOnlyReadAccess;
    return record;
}

std::optional<FormatError> formatErrorOf(const Bytes& bytes)
{
    try {
        BookmarkRecord::decode(bytes);
    } catch (const Error<FormatError>& error) {
        return error.code;
    }
    return std::nullopt;
}

std::optional<FileBookmark::BookmarkError> resolveErrorOf(const Bytes& bytes)
{
    try {
        FileBookmark::resolve(bytes);
    } catch (const Error<FileBookmark::BookmarkError>& error) {
        return error.code;
    }
    return std::nullopt;
}

// Seals edited bytes again, so that a test reaches the checks behind the checksum.
void reseal(Bytes& bytes)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
        hash ^= bytes[i];
        hash *= 16777619u;
    }
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<std::uint8_t>(hash >> (8 * i));
}

constexpr std::size_t versionOffset = 4;
constexpr std::size_t kindOffset = 6;
constexpr std::size_t pathLengthOffset = 52;
constexpr std::size_t pathOffset = 56;

} // namespace

TEST(BookmarkRecord, RoundTripsEveryField)
{
    for (const auto& record : {sampleRecord("/home/me/Fonts/Serif Pro.otf"),
                               sampleRecord("/home/me/Fonts", FileIdentity::Kind::directory),
                               // Paths are bytes on Linux: not every name is UTF-8.
                               sampleRecord("/srv/fonts/caf\xe9\n.ttf"), sampleRecord("/")}) {
        SCOPED_TRACE(record.path.string());
        Bytes bytes = record.encode();
        EXPECT_EQ(bytes.size(), pathOffset + record.path.native().size() + 4);
        EXPECT_EQ(BookmarkRecord::decode(bytes), record);
    }
}

TEST(BookmarkRecord, OnlyCanonicalPathsAreWritten)
{
    for (const char* path : {"", "relative/Serif.otf", "/a/../b", "/a/./b", "/a//b", "/a/b/"}) {
        SCOPED_TRACE(path);
        try {
            sampleRecord(path).encode();
            ADD_FAILURE() << "encoded";
        } catch (const Error<FormatError>& error) {
            EXPECT_EQ(error.code, FormatError::badPath);
        }
    }
}

TEST(BookmarkRecord, MalformedBytesAreRefusedWithAReason)
{
    const Bytes good = sampleRecord("/fonts/aa/bbbb.otf").encode();

    auto edited = [&](auto edit) {
        Bytes bytes = good;
        edit(bytes);
        return bytes;
    };
    struct Case {
        const char* label;
        Bytes bytes;
        FormatError expected;
    };
    const Case cases[] = {
        {"empty", {}, FormatError::notABookmark},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, FormatError::notABookmark},
        {"magic alone", Bytes{'G', 'B', 'M', 'K'}, FormatError::badLength},
        {"cut short", Bytes(good.begin(), good.end() - 5), FormatError::badLength},
        {"extra bytes", edited([](Bytes& b) { b.push_back(0); }), FormatError::badLength},
        {"path length beyond the data", edited([](Bytes& b) { b[pathLengthOffset + 3] = 0xFF; }),
         FormatError::badLength},
        {"a changed byte", edited([](Bytes& b) { b[20] ^= 0x01; }), FormatError::damaged},
        {"a newer version", edited([](Bytes& b) { b[versionOffset] = 2; reseal(b); }),
         FormatError::unsupportedVersion},
        {"version 0", edited([](Bytes& b) { b[versionOffset] = 0; reseal(b); }), FormatError::unsupportedVersion},
        {"an unknown kind", edited([](Bytes& b) { b[kindOffset] = 9; reseal(b); }), FormatError::damaged},
        {"a path that climbs out",
         edited([](Bytes& b) {
             // "/fonts/aa/bbbb.otf" becomes "/fonts/../bbbb.otf"
             b[pathOffset + 7] = '.';
             b[pathOffset + 8] = '.';
             reseal(b);
         }),
         FormatError::badPath},
        {"a path with a zero byte", edited([](Bytes& b) { b[pathOffset + 3] = 0; reseal(b); }), FormatError::badPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(formatErrorOf(c.bytes), c.expected);
        EXPECT_EQ(resolveErrorOf(c.bytes), FileBookmark::BookmarkError::incorrectFormat);
    }
}

TEST(BookmarkRecord, EveryDamageIsCaught)
{
    // Bookmarks come back from the library and from backups: whatever was
    // cut off or changed, resolving reports a bad format and reads nothing
    // outside the bytes.
    const Bytes good = sampleRecord("/home/me/Fonts/Serif.otf").encode();
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE("length " + std::to_string(length));
        EXPECT_EQ(resolveErrorOf(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length))),
                  FileBookmark::BookmarkError::incorrectFormat);
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (std::uint8_t flip : {0x01, 0x80}) {
            SCOPED_TRACE("byte " + std::to_string(at));
            Bytes bytes = good;
            bytes[at] ^= flip;
            EXPECT_EQ(resolveErrorOf(bytes), FileBookmark::BookmarkError::incorrectFormat);
        }
    }
}
