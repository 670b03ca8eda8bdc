#pragma once
// The failures of reading a face (FontFace::FaceError), raised as
// Error<FontFaceError> by FontFace and by the FreeType library it opens
// faces with.

namespace glyphora {

enum class FontFaceError {
    fileNotFound,        // nothing at the path
    unreadableFile,      // a folder, a device or pipe, or no permission to read
    unknownFormat,       // readable, but not a font format the reader knows
    invalidFont,         // a known format whose data is broken
    noSuchFace,          // the file has no face at that index
    invalidTable,        // a table listed in the font cannot be read
    readerUnavailable,   // the font reader could not be started (out of memory)
};

} // namespace glyphora
