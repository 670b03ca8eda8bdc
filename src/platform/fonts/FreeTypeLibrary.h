#pragma once
// The FreeType library instance behind the face handles. Only code in
// platform/fonts includes this header.
//
// FreeType allows faces of one library to be used on different threads at
// once (each face by one thread at a time), but creating and destroying faces
// of one library must be serialised. Each thread gets its own library, so
// threads that open fonts in parallel never wait for each other; a face keeps
// its library alive and takes the library's lock to open and to close, so a
// handle may move to another thread and be destroyed there.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>
#include <mutex>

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
};

} // namespace glyphora
