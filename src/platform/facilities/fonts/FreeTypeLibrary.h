#pragma once
// The FreeType library instance behind the face handles. Only code in
// platform/facilities/fonts includes this header.
//
// FreeType allows faces of one library to be used on different threads at
// once (each face by one thread at a time), but creating and destroying faces
// of one library must be serialised. Each thread gets its own library, so
// threads that open fonts in parallel never wait for each other; a face keeps
// its library alive and takes the library's lock to open and to close, so a
// handle may move to another thread and be destroyed there.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace glyphora {

class FreeTypeLibrary {
public:
    // This thread's library, started on first use. Throws
    // Error<FontFace::FaceError> readerUnavailable when FreeType cannot start.
    static std::shared_ptr<FreeTypeLibrary> forThisThread();

    ~FreeTypeLibrary();
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library handle() const noexcept { return library_; }
    // Held while a face of this library is opened or closed.
    std::mutex& faceLifecycleLock() noexcept { return lock_; }

private:
    explicit FreeTypeLibrary(FT_Library library) : library_(library) {}

    FT_Library library_;
    std::mutex lock_;
};

// FreeType's description of an error code ("invalid table").
const char* freeTypeErrorText(FT_Error error) noexcept;

class FontFace;

// The FreeType face behind a handle, for the other sources of this layer.
struct FontFaceNative {
    static FT_Face face(const FontFace& font) noexcept;

    // One entry of the face's table directory, as the file states it.
    struct TableRecord {
        std::uint32_t tag = 0;
        std::uint64_t offset = 0;  // from the start of the font data (decompressed for WOFF and WOFF2)
        std::uint64_t length = 0;
    };
    // The face's table directory in file order; empty for a face without
    // sfnt tables or whose directory cannot be read. At most as many records
    // as the font data can hold.
    static std::vector<TableRecord> tableDirectory(const FontFace& font);
    // The directory's first record of this tag; none when it lists none.
    static std::optional<TableRecord> tableRecord(const FontFace& font, std::uint32_t tag);
};

} // namespace glyphora
