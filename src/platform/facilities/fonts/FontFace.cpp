#include "platform/facilities/fonts/FontFace.h"

#include "platform/facilities/fonts/FaceNames.h"

#include "foundation/Error.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <cstdlib>
#include <mutex>
#include <span>
#include <system_error>
#include <unordered_set>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using FaceError = FontFace::FaceError;

std::string describe(const fs::path& path, const std::string& problem)
{
    return path.string() + ": " + problem;
}

std::string tagText(std::uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((tag >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

// FreeType opens whatever the path names, and fopen() on a pipe waits for a
// writer, so only regular files (after following links) are handed over.
void checkReadableFile(const fs::path& path)
{
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        raise(FaceError::fileNotFound, describe(path, "no such file"));
    if (error)
        raise(FaceError::unreadableFile, describe(path, error.message()));
    if (!fs::is_regular_file(status))
        raise(FaceError::unreadableFile, describe(path, "not a regular file"));
    if (fs::file_size(path, error) == 0 && !error)
        raise(FaceError::unknownFormat, describe(path, "the file is empty"));
}

// Opens a face of the file at `path`, or of the file's bytes in `data` when
// they are given.
FT_Error openFace(FreeTypeLibrary& library, const fs::path& path, std::span<const FT_Byte> data, FT_Long index,
                  FT_Face* face)
{
    FT_Open_Args args{};
    if (!data.empty()) {
        args.flags = FT_OPEN_MEMORY;
        args.memory_base = data.data();
        args.memory_size = static_cast<FT_Long>(data.size());
    } else {
        args.flags = FT_OPEN_PATHNAME;
        args.pathname = const_cast<char*>(path.c_str());
    }
    std::lock_guard lock(library.faceLifecycleLock());
    return FT_Open_Face(library.handle(), &args, index, face);
}

void closeFace(FreeTypeLibrary& library, FT_Face face)
{
    std::lock_guard lock(library.faceLifecycleLock());
    FT_Done_Face(face);
}

// Files up to this size are read whole, larger ones mapped: a face reads
// only part of a large file, and copying all of it costs more fresh memory
// than mapping it (NotoSerifTangut, 3.4 MB, took longer read whole than
// most collections).
constexpr std::uintmax_t smallFileSize = std::uintmax_t(1) << 20;

// Whether the file begins like an sfnt font, a collection or a WOFF file.
// FreeType calls a broken file of these kinds an unknown format; for the
// user it is a damaged font.
bool hasSfntSignature(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4> head{};
    if (!file.read(head.data(), head.size()))
        return false;
    std::string_view signature(head.data(), head.size());
    return signature == std::string_view("\0\1\0\0", 4) || signature == "OTTO" || signature == "true"
        || signature == "typ1" || signature == "ttcf" || signature == "wOFF" || signature == "wOF2";
}

[[noreturn]] void raiseOpenError(const fs::path& path, FT_Error error)
{
    std::string reason = freeTypeErrorText(error);
    if (FT_ERROR_BASE(error) == FT_Err_Unknown_File_Format) {
        if (hasSfntSignature(path))
            raise(FaceError::invalidFont, describe(path, "broken font data (" + reason + ")"));
        raise(FaceError::unknownFormat, describe(path, "not a font file the reader knows"));
    }
    if (FT_ERROR_BASE(error) == FT_Err_Cannot_Open_Resource || FT_ERROR_BASE(error) == FT_Err_Cannot_Open_Stream)
        raise(FaceError::unreadableFile, describe(path, reason));
    raise(FaceError::invalidFont, describe(path, "broken font data (" + reason + ")"));
}

// The number of faces, or the error FreeType gave when it could not tell.
FT_Error countFaces(FreeTypeLibrary& library, const fs::path& path, long& count)
{
    FT_Face face = nullptr;
    FT_Error error = openFace(library, path, {}, -1, &face);
    if (error)
        return error;
    count = face->num_faces;
    closeFace(library, face);
    return 0;
}

// FreeType gives a face the last of its Unicode maps, a full-repertoire one
// ((3,10) or (0,4)) first, and takes a format 14 map of variation sequences
// for one: a face whose last Unicode record is (0,5) would map no character.
// Such a face gets the map FreeType would pick without the format 14 ones.
void skipVariationSequenceMap(FT_Face face)
{
    if (!face->charmap || FT_Get_CMap_Format(face->charmap) != 14)
        return;
    auto isMap = [](FT_CharMap map) {
        return map->encoding == FT_ENCODING_UNICODE && FT_Get_CMap_Format(map) != 14;
    };
    auto isFullRepertoire = [](FT_CharMap map) {
        return (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_UCS_4)
            || (map->platform_id == TT_PLATFORM_APPLE_UNICODE && map->encoding_id == TT_APPLE_ID_UNICODE_32);
    };
    FT_CharMap chosen = nullptr;
    for (FT_Int index = face->num_charmaps - 1; index >= 0 && !chosen; --index)
        if (isMap(face->charmaps[index]) && isFullRepertoire(face->charmaps[index]))
            chosen = face->charmaps[index];
    for (FT_Int index = face->num_charmaps - 1; index >= 0 && !chosen; --index)
        if (isMap(face->charmaps[index]))
            chosen = face->charmaps[index];
    if (chosen)
        FT_Set_Charmap(face, chosen);
}

} // namespace

// --- The handle -------------------------------------------------------------

// The bytes of a file read whole, or mapped; none when it could not be read
// so (the face is then opened by its path).
class FontFace::FileData {
public:
    explicit FileData(fs::path path) : path(std::move(path)) {}
    ~FileData()
    {
        if (mapping)
            munmap(mapping, size);
    }
    FileData(const FileData&) = delete;
    FileData& operator=(const FileData&) = delete;

    std::span<const FT_Byte> bytes() const noexcept
    {
        return {mapping ? static_cast<const FT_Byte*>(mapping) : read.get(), size};
    }

    const fs::path path;
    std::unique_ptr<FT_Byte[]> read;
    void* mapping = nullptr;
    std::size_t size = 0;
};

std::shared_ptr<const FontFace::FileData> FontFace::readFile(const fs::path& path)
{
    checkReadableFile(path);
    auto file = std::make_shared<FileData>(path);
    // Not blocking: a file swapped for a pipe since it was checked would wait for a writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return file;
    struct stat status{};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        if (size <= smallFileSize) {
            // Not zeroed first: every byte is read over.
            file->read.reset(new FT_Byte[size]);
            std::size_t done = 0;
            while (done < size) {
                const ssize_t count = ::pread(descriptor, file->read.get() + done, size - done, off_t(done));
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                    break;
                done += std::size_t(count);
            }
            if (done == size)
                file->size = size;
            else
                file->read.reset();
        } else if (void* mapping = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0); mapping != MAP_FAILED) {
            file->mapping = mapping;
            file->size = size;
        }
    }
    ::close(descriptor);
    return file;
}

// Readers of one face for glyphHasInk(), each used by one thread at a time:
// a caller takes one (or opens a new one) and puts it back when done.
class InkReaderPool {
public:
    InkReaderPool(std::shared_ptr<FreeTypeLibrary> library, std::shared_ptr<const FontFace::FileData> file,
                  fs::path path, int faceIndex)
        : library_(std::move(library)), file_(std::move(file)), path_(std::move(path)), faceIndex_(faceIndex)
    {
    }
    ~InkReaderPool()
    {
        for (FT_Face face : idle_)
            closeFace(*library_, face);
    }
    InkReaderPool(const InkReaderPool&) = delete;
    InkReaderPool& operator=(const InkReaderPool&) = delete;

    // None when the face cannot be opened again (the file went away).
    FT_Face take()
    {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                FT_Face face = idle_.back();
                idle_.pop_back();
                return face;
            }
        }
        FT_Face face = nullptr;
        std::span<const FT_Byte> bytes;
        if (file_ && file_->size > 0)
            bytes = file_->bytes();
        if (openFace(*library_, path_, bytes, faceIndex_, &face))
            return nullptr;
        return face;
    }
    void giveBack(FT_Face face)
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(face);
    }

private:
    std::shared_ptr<FreeTypeLibrary> library_;
    std::shared_ptr<const FontFace::FileData> file_;
    fs::path path_;
    int faceIndex_;
    std::mutex mutex_;
    std::vector<FT_Face> idle_;
};

struct FontFace::Impl {
    std::shared_ptr<FreeTypeLibrary> library;
    // Made on the first ink test; it holds the file bytes it reads itself.
    mutable std::once_flag inkReadersMade;
    mutable std::unique_ptr<InkReaderPool> inkReaders;
    // The file's bytes when they were read once for all its faces; declared
    // before the face, which reads them until it is closed.
    std::shared_ptr<const FileData> file;
    FT_Face face = nullptr;
    fs::path path;
    int faceIndex = 0;

    ~Impl()
    {
        if (face)
            closeFace(*library, face);
    }
};

FontFace::FontFace(const fs::path& path, int faceIndex, FileReading reading)
{
    open(reading == FileReading::readWhole ? readFile(path) : nullptr, path, faceIndex);
}

FontFace::FontFace(std::shared_ptr<const FileData> file, int faceIndex)
{
    const fs::path path = file->path;
    open(std::move(file), path, faceIndex);
}

void FontFace::open(std::shared_ptr<const FileData> file, const fs::path& path, int faceIndex)
{
    // The upper 16 bits of FreeType's face index select a named instance;
    // a face index never reaches into them.
    if (faceIndex < 0 || faceIndex > 0xFFFF)
        raise(FaceError::noSuchFace, describe(path, "no face " + std::to_string(faceIndex)));
    if (!file)
        checkReadableFile(path); // readFile() checked it
    auto impl = std::make_unique<Impl>();
    impl->library = FreeTypeLibrary::forThisThread();
    impl->path = path;
    impl->faceIndex = faceIndex;
    // FreeType maps a file it opens by its path. A file that does not open
    // from its bytes is opened by its path as well, where FreeType also
    // finds the resource fork of a Macintosh font beside it.
    FT_Error error = FT_Err_Cannot_Open_Stream;
    if (file && file->size > 0) {
        error = openFace(*impl->library, path, file->bytes(), faceIndex, &impl->face);
        impl->file = std::move(file);
    }
    if (error) {
        impl->face = nullptr;
        impl->file = nullptr;
        error = openFace(*impl->library, path, {}, faceIndex, &impl->face);
    }
    if (error) {
        impl->face = nullptr;
        long count = 0;
        if (faceIndex > 0 && countFaces(*impl->library, path, count) == 0 && faceIndex >= count)
            raise(FaceError::noSuchFace,
                  describe(path, "no face " + std::to_string(faceIndex) + " among " + std::to_string(count)));
        raiseOpenError(path, error);
    }
    // FreeType wraps a face index around the number of faces of a suitcase.
    if (faceIndex >= impl->face->num_faces)
        raise(FaceError::noSuchFace, describe(path, "no face " + std::to_string(faceIndex) + " among "
                                                        + std::to_string(impl->face->num_faces)));
    skipVariationSequenceMap(impl->face);
    impl_ = std::move(impl);
}

FT_Face FontFaceNative::face(const FontFace& font) noexcept { return font.impl_->face; }

FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

int FontFace::faceCount(const fs::path& path)
{
    checkReadableFile(path);
    auto library = FreeTypeLibrary::forThisThread();
    long count = 0;
    if (FT_Error error = countFaces(*library, path, count))
        raiseOpenError(path, error);
    if (count < 0 || count > std::numeric_limits<int>::max())
        raise(FaceError::invalidFont, describe(path, "impossible number of faces"));
    return static_cast<int>(count);
}

int FontFace::fileFaceCount() const noexcept
{
    const FT_Long count = impl_->face->num_faces;
    return static_cast<int>(std::clamp<FT_Long>(count, 1, std::numeric_limits<int>::max()));
}

const fs::path& FontFace::path() const noexcept { return impl_->path; }

int FontFace::faceIndex() const noexcept { return impl_->faceIndex; }

std::optional<std::vector<std::uint8_t>> FontFace::copyTable(std::uint32_t tableTag) const
{
    FT_Face face = impl_->face;
    // Tag 0 asks FreeType for the whole file, which is not a table.
    if (tableTag == 0 || !FT_IS_SFNT(face))
        return std::nullopt;

    FT_ULong length = 0;
    FT_Error error = FT_Load_Sfnt_Table(face, tableTag, 0, nullptr, &length);
    if (FT_ERROR_BASE(error) == FT_Err_Table_Missing)
        return std::nullopt;
    if (error)
        raise(FaceError::invalidTable,
              describe(impl_->path, "table '" + tagText(tableTag) + "': " + freeTypeErrorText(error)));
    // The stream is the decompressed font for WOFF and WOFF2, so a table
    // longer than it was never really there; refuse before allocating.
    if (length > face->stream->size)
        raise(FaceError::invalidTable,
              describe(impl_->path, "table '" + tagText(tableTag) + "' is longer than the font data"));

    std::vector<std::uint8_t> bytes(length);
    if (length == 0)
        return bytes;  // a length of 0 would make FreeType report the size again
    error = FT_Load_Sfnt_Table(face, tableTag, 0, bytes.data(), &length);
    if (error)
        raise(FaceError::invalidTable,
              describe(impl_->path, "table '" + tagText(tableTag) + "': " + freeTypeErrorText(error)));
    return bytes;
}

std::vector<std::uint32_t> FontFace::tableTags() const
{
    FT_Face face = impl_->face;
    std::vector<std::uint32_t> tags;
    if (!FT_IS_SFNT(face))
        return tags;
    FT_ULong count = 0;
    if (FT_Sfnt_Table_Info(face, 0, nullptr, &count))
        return tags;
    tags.reserve(count);  // FreeType's own table directory, at most 65,535 entries
    for (FT_UInt index = 0; index < count; ++index) {
        FT_ULong tag = 0;
        FT_ULong length = 0;
        if (FT_Sfnt_Table_Info(face, index, &tag, &length))
            break;
        tags.push_back(static_cast<std::uint32_t>(tag));
    }
    return tags;
}

std::vector<FontFaceNative::TableRecord> FontFaceNative::tableDirectory(const FontFace& font)
{
    FT_Face face = font.impl_->face;
    std::vector<TableRecord> directory;
    if (!FT_IS_SFNT(face))
        return directory;
    // Tag 0 reads the font file itself (the decompressed font for WOFF and
    // WOFF2); a read past its end fails.
    auto read = [&](FT_ULong offset, FT_ULong count) -> std::optional<std::vector<FT_Byte>> {
        std::vector<FT_Byte> bytes(count);
        FT_ULong length = count;
        if (count == 0 || FT_Load_Sfnt_Table(face, 0, static_cast<FT_Long>(offset), bytes.data(), &length))
            return std::nullopt;
        return bytes;
    };
    auto u16 = [](const std::vector<FT_Byte>& bytes, std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at] << 8 | bytes[at + 1]);
    };
    auto u32 = [&](const std::vector<FT_Byte>& bytes, std::size_t at) {
        return u16(bytes, at) << 16 | u16(bytes, at + 2);
    };

    FT_ULong fileSize = 0;
    if (FT_Load_Sfnt_Table(face, 0, 0, nullptr, &fileSize))
        return directory;
    FT_ULong start = 0;
    const std::optional<std::vector<FT_Byte>> signature = read(0, 4);
    if (!signature)
        return directory;
    if (u32(*signature, 0) == FontFace::tag("ttcf")) {
        const std::optional<std::vector<FT_Byte>> offset =
            read(12 + 4 * static_cast<FT_ULong>(font.impl_->faceIndex), 4);
        if (!offset)
            return directory;
        start = u32(*offset, 0);
    }
    const std::optional<std::vector<FT_Byte>> header = read(start, 12);
    if (!header)
        return directory;
    // No more records than the file holds: a broken count reads no further.
    const FT_ULong records = std::min<FT_ULong>(u16(*header, 4), (fileSize - std::min(fileSize, start + 12)) / 16);
    const std::optional<std::vector<FT_Byte>> entries = read(start + 12, records * 16);
    if (!entries)
        return directory;
    directory.reserve(records);
    for (std::size_t record = 0; record < records; ++record)
        directory.push_back({u32(*entries, record * 16), u32(*entries, record * 16 + 8), u32(*entries, record * 16 + 12)});
    return directory;
}

std::optional<FontFaceNative::TableRecord> FontFaceNative::tableRecord(const FontFace& font, std::uint32_t tag)
{
    for (const auto& record : tableDirectory(font))
        if (record.tag == tag)
            return record;
    return std::nullopt;
}

std::vector<std::uint32_t> FontFace::unreadableTableTags() const
{
    std::vector<std::uint32_t> unreadable;
    const std::vector<std::uint32_t> readable = tableTags();
    // A directory can list 65,535 tables: each tag is looked up in a set, not
    // in the list made so far.
    std::unordered_set<std::uint32_t> seen(readable.begin(), readable.end());
    for (const auto& record : FontFaceNative::tableDirectory(*this)) {
        if (seen.insert(record.tag).second)
            unreadable.push_back(record.tag);
    }
    return unreadable;
}

std::string FontFace::postScriptName() const
{
    const char* name = FT_Get_Postscript_Name(impl_->face);
    return name ? std::string(name) : std::string();
}

unsigned FontFace::glyphCount() const noexcept
{
    return impl_->face->num_glyphs > 0 ? static_cast<unsigned>(impl_->face->num_glyphs) : 0u;
}

unsigned FontFace::unitsPerEm() const noexcept { return impl_->face->units_per_EM; }

FontFace::BoundingBox FontFace::boundingBox() const noexcept
{
    const FT_BBox& box = impl_->face->bbox;
    auto clamp = [](FT_Pos value) {
        return static_cast<std::int32_t>(std::clamp<FT_Pos>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
    };
    return {clamp(box.xMin), clamp(box.yMin), clamp(box.xMax), clamp(box.yMax)};
}

std::string FontFace::formatName() const
{
    const char* format = FT_Get_Font_Format(impl_->face);
    return format ? std::string(format) : std::string();
}

bool FontFace::isSfnt() const noexcept { return FT_IS_SFNT(impl_->face); }

bool FontFace::isScalable() const noexcept { return FT_IS_SCALABLE(impl_->face); }

bool FontFace::isFixedWidth() const noexcept { return FT_IS_FIXED_WIDTH(impl_->face); }

// --- Glyphs and metrics -------------------------------------------------------

namespace {

std::int32_t clampToInt32(FT_Pos value)
{
    return static_cast<std::int32_t>(
        std::clamp<FT_Pos>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The length of one table of an sfnt face as its directory states it; 0
// when it has none.
FT_ULong tableLength(FT_Face face, std::uint32_t tag)
{
    FT_ULong length = 0;
    if (!FT_IS_SFNT(face) || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length))
        return 0;
    return length;
}

// The first bytes of a table, up to `upTo`, as the font stores them; fewer
// when the table is shorter, none when the face has no such table or it
// cannot be read.
std::vector<FT_Byte> tableStart(FT_Face face, std::uint32_t tag, FT_ULong upTo)
{
    FT_ULong length = std::min(tableLength(face, tag), upTo);
    std::vector<FT_Byte> bytes(length);
    if (length == 0 || FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length))
        return {};
    return bytes;
}

// The OS/2 fields read here, from the face's own table. FreeType's record of
// it will not do: FreeType does not load the OS/2 table of an Apple
// bitmap-only face (one with 'bhed') and leaves zeros there, drops a table it
// cannot read whole, and fills the record of a table cut short with the bytes
// of the table that follows. A field is present only when it lies within the
// table.
class OS2Fields {
public:
    explicit OS2Fields(FT_Face face) : bytes_(tableStart(face, FontFace::tag("OS/2"), sxHeightOffset + 2)) {}

    bool exists() const noexcept { return !bytes_.empty(); }
    std::optional<std::uint16_t> version() const { return field(0); }
    std::optional<std::uint16_t> weightClass() const { return field(4); }
    std::optional<std::uint16_t> widthClass() const { return field(6); }
    std::optional<std::uint16_t> fsSelection() const { return field(62); }
    // From version 2 on.
    std::optional<std::int16_t> xHeight() const
    {
        const std::optional<std::uint16_t> value = field(sxHeightOffset);
        if (!value || version().value_or(0) < 2)
            return std::nullopt;
        return static_cast<std::int16_t>(*value);
    }

private:
    static constexpr std::size_t sxHeightOffset = 86;

    std::optional<std::uint16_t> field(std::size_t offset) const
    {
        if (offset + 2 > bytes_.size())
            return std::nullopt;
        return static_cast<std::uint16_t>(bytes_[offset] << 8 | bytes_[offset + 1]);
    }

    std::vector<FT_Byte> bytes_;
};

// FreeType fills its 'post' record with a fixed number of bytes from where
// the table starts, whatever length the directory gives it, so the fields of
// a table cut short hold the bytes of the table that follows it: the angle
// counts only when it lies within the table.
constexpr FT_ULong postItalicAngleEnd = 8;

// Every 16.16 value of 'fvar' fits 32 bits. FreeType 2.12 hands named
// instance coordinates over without sign extension (-100 arrives as 65436
// on a 64-bit FT_Fixed), so the low 32 bits are taken as the signed value.
constexpr double fromFixed(FT_Fixed value)
{
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))) / 65536.0;
}

} // namespace

std::optional<unsigned> FontFace::glyphForCharacter(char32_t character) const
{
    FT_Face face = impl_->face;
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE)
        return std::nullopt;
    FT_UInt glyph = FT_Get_Char_Index(face, character);
    if (glyph == 0)
        return std::nullopt;
    return glyph;
}

CharacterSet FontFace::characterSet() const
{
    CharacterSet characters;
    FT_Face face = impl_->face;
    if (!face->charmap || face->charmap->encoding != FT_ENCODING_UNICODE)
        return characters;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph))
        characters.insert(static_cast<std::uint32_t>(c));
    return characters;
}

std::vector<std::pair<std::uint32_t, unsigned>> FontFace::characterGlyphs() const
{
    std::vector<std::pair<std::uint32_t, unsigned>> pairs;
    FT_Face face = impl_->face;
    FT_CharMap chosen = nullptr;
    if (face->charmap && face->charmap->encoding == FT_ENCODING_UNICODE)
        chosen = face->charmap;
    for (FT_Int index = 0; index < face->num_charmaps && !chosen; ++index) {
        FT_CharMap map = face->charmaps[index];
        if (map->platform_id == TT_PLATFORM_MICROSOFT && map->encoding_id == TT_MS_ID_SYMBOL_CS)
            chosen = map;
    }
    if (!chosen)
        return pairs;
    FT_CharMap previous = face->charmap;
    if (chosen != previous && FT_Set_Charmap(face, chosen))
        return pairs;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        // Codes beyond Unicode's range cannot name a character.
        if (c > CharacterSet::maximumCodePoint)
            break;
        pairs.emplace_back(static_cast<std::uint32_t>(c), glyph);
    }
    if (chosen != previous && previous)
        FT_Set_Charmap(face, previous);
    return pairs;
}

namespace {

bool outlineOrBitmapInk(FT_Face face, unsigned glyph)
{
    if (FT_IS_SCALABLE(face) && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0
        && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0)
        return true;
    // No outline, or an empty one: a bitmap or colour glyph of some strike.
    for (FT_Int strike = 0; strike < face->num_fixed_sizes; ++strike) {
        if (FT_Select_Size(face, strike))
            continue;
        // The bitmap's box, without decoding its image (PNG for colour glyphs).
        if (FT_Load_Glyph(face, glyph, FT_LOAD_COLOR | FT_LOAD_BITMAP_METRICS_ONLY) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        if (slot->format == FT_GLYPH_FORMAT_BITMAP && slot->metrics.width > 0 && slot->metrics.height > 0)
            return true;
    }
    return false;
}

} // namespace

bool FontFace::glyphHasInk(unsigned glyph) const
{
    const Impl& impl = *impl_;
    if (glyph >= static_cast<unsigned>(impl.face->num_glyphs))
        return false;
    std::call_once(impl.inkReadersMade, [&] {
        std::shared_ptr<const FileData> file = impl.file;
        if (!file) {
            try {
                file = readFile(impl.path);
            } catch (const std::exception&) {
                file = nullptr; // opened by its path below
            }
        }
        impl.inkReaders = std::make_unique<InkReaderPool>(impl.library, std::move(file), impl.path, impl.faceIndex);
    });
    FT_Face reader = impl.inkReaders->take();
    if (!reader)
        return false;
    const bool ink = outlineOrBitmapInk(reader, glyph);
    impl.inkReaders->giveBack(reader);
    return ink;
}

std::optional<FontFace::GlyphMetrics> FontFace::glyphMetrics(unsigned glyph) const
{
    FT_Face face = impl_->face;
    if (glyph >= glyphCount())
        return std::nullopt;
    // Unscaled loading also leaves out hinting and embedded bitmaps.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE))
        return std::nullopt;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;
    GlyphMetrics metrics;
    metrics.advance = clampToInt32(slot->metrics.horiAdvance);
    if (slot->outline.n_points > 0) {
        FT_BBox box{};
        FT_Outline_Get_CBox(&slot->outline, &box);
        metrics.bounds = BoundingBox{clampToInt32(box.xMin), clampToInt32(box.yMin), clampToInt32(box.xMax),
                                     clampToInt32(box.yMax)};
    }
    return metrics;
}

FontFace::VerticalMetrics FontFace::verticalMetrics() const
{
    FT_Face face = impl_->face;
    VerticalMetrics metrics;
    if (FT_IS_SCALABLE(face)) {
        metrics.ascender = face->ascender;
        metrics.descender = face->descender;
    }
    metrics.xHeight = OS2Fields(face).xHeight();
    return metrics;
}

FontFace::StyleFacts FontFace::styleFacts() const
{
    FT_Face face = impl_->face;
    StyleFacts facts;
    bool flagsFromOS2 = true;
    if (const OS2Fields os2(face); os2.exists()) {
        facts.weightClass = os2.weightClass();
        facts.widthClass = os2.widthClass();
        if (const std::optional<std::uint16_t> selection = os2.fsSelection()) {
            facts.italic = (*selection & 0x0001) != 0;
            facts.bold = (*selection & 0x0020) != 0;
        } else {
            flagsFromOS2 = false;
        }
    }
    if (flagsFromOS2) {
        // FreeType's own flags come from fsSelection, else from macStyle or
        // the PostScript font dictionary.
        facts.italic = facts.italic || (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        facts.bold = facts.bold || (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    } else if (auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
        // FreeType took its flags from the bytes after a short OS/2 table.
        facts.bold = (head->Mac_Style & 0x0001) != 0;
        facts.italic = (head->Mac_Style & 0x0002) != 0;
    }

    if (auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
        if (tableLength(face, tag("post")) >= postItalicAngleEnd)
            facts.italicAngle = fromFixed(post->italicAngle);
    } else {
        PS_FontInfoRec info{};
        if (FT_Get_PS_Font_Info(face, &info) == 0)
            facts.italicAngle = static_cast<double>(info.italic_angle);
    }
    if (!std::isfinite(facts.italicAngle))
        facts.italicAngle = 0;
    return facts;
}

// --- Variations ------------------------------------------------------------------

namespace {

struct MMVarRelease {
    FT_Library library;
    void operator()(FT_MM_Var* variations) const { FT_Done_MM_Var(library, variations); }
};
using MMVar = std::unique_ptr<FT_MM_Var, MMVarRelease>;

// The variation description, or null for a face without variations.
MMVar loadVariations(FT_Face face, FT_Library library, const fs::path& path)
{
    if (!FT_HAS_MULTIPLE_MASTERS(face))
        return MMVar(nullptr, MMVarRelease{library});
    FT_MM_Var* variations = nullptr;
    if (FT_Error error = FT_Get_MM_Var(face, &variations))
        raise(FontFace::VariationError::unreadableVariations,
              describe(path, std::string("variations: ") + freeTypeErrorText(error)));
    return MMVar(variations, MMVarRelease{library});
}

// How many named instances the face's 'fvar' table lists. FreeType adds the
// default instance to them when none of them stands at the default
// coordinates, after the listed ones; it is not one the font names.
std::size_t fvarInstanceCount(FT_Face face)
{
    constexpr std::size_t instanceCountOffset = 12;
    const std::vector<FT_Byte> header = tableStart(face, FontFace::tag("fvar"), instanceCountOffset + 2);
    if (header.size() < instanceCountOffset + 2)
        return 0;
    return static_cast<std::size_t>(header[instanceCountOffset] << 8 | header[instanceCountOffset + 1]);
}

} // namespace

std::vector<FontFace::VariationAxis> FontFace::variationAxes() const
{
    FT_Face face = impl_->face;
    MMVar variations = loadVariations(face, impl_->library->handle(), impl_->path);
    std::vector<VariationAxis> axes;
    if (!variations)
        return axes;
    axes.reserve(variations->num_axis);  // at most 16 for Type 1, 65,535 for 'fvar'
    for (FT_UInt index = 0; index < variations->num_axis; ++index) {
        const FT_Var_Axis& source = variations->axis[index];
        VariationAxis axis;
        axis.tag = static_cast<std::uint32_t>(source.tag);
        axis.minimum = fromFixed(source.minimum);
        axis.defaultValue = fromFixed(source.def);
        axis.maximum = fromFixed(source.maximum);
        if (FT_IS_SFNT(face)) {
            // FreeType fills an sfnt axis's own name with its tag; the real
            // name is the 'name' entry the axis points at.
            if (source.strid <= 0xFFFF)
                axis.name = name(static_cast<std::uint16_t>(source.strid));
        } else {
            axis.name = legacyText(source.name);
        }
        FT_UInt flags = 0;
        if (FT_Get_Var_Axis_Flags(variations.get(), index, &flags) == 0)
            axis.isHidden = (flags & FT_VAR_AXIS_FLAG_HIDDEN) != 0;
        axes.push_back(std::move(axis));
    }
    return axes;
}

std::vector<FontFace::NamedInstance> FontFace::namedInstances() const
{
    FT_Face face = impl_->face;
    MMVar variations = loadVariations(face, impl_->library->handle(), impl_->path);
    std::vector<NamedInstance> instances;
    if (!variations || !variations->namedstyle)
        return instances;
    std::size_t count = variations->num_namedstyles;
    if (FT_IS_SFNT(face))
        count = std::min(count, fvarInstanceCount(face));
    instances.reserve(count);
    for (FT_UInt index = 0; index < count; ++index) {
        const FT_Var_Named_Style& style = variations->namedstyle[index];
        NamedInstance instance;
        instance.coordinates.reserve(variations->num_axis);
        for (FT_UInt axis = 0; axis < variations->num_axis; ++axis)
            instance.coordinates.push_back(fromFixed(style.coords[axis]));
        if (FT_IS_SFNT(face) && style.strid <= 0xFFFF) {
            instance.nameID = static_cast<std::uint16_t>(style.strid);
            instance.name = name(*instance.nameID);
        }
        instances.push_back(std::move(instance));
    }
    return instances;
}

} // namespace glyphora
