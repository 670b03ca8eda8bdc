#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include "foundation/Error.h"
#include "platform/facilities/fonts/FontFaceError.h"

namespace glyphora {

std::shared_ptr<FreeTypeLibrary> FreeTypeLibrary::forThisThread()
{
    thread_local std::shared_ptr<FreeTypeLibrary> library;
    if (!library) {
        FT_Library handle = nullptr;
        if (FT_Error error = FT_Init_FreeType(&handle))
            raise(FontFaceError::readerUnavailable,
                  std::string("the font reader could not start: ") + freeTypeErrorText(error));
        library.reset(new FreeTypeLibrary(handle));
    }
    return library;
}

FreeTypeLibrary::~FreeTypeLibrary()
{
    // Only reached when no face holds the library any more.
    FT_Done_FreeType(library_);
}

const char* freeTypeErrorText(FT_Error error) noexcept
{
    // FreeType's own table of error texts, which the distribution's build
    // leaves out of FT_Error_String.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) \
    case v:                  \
        return s;
#define FT_ERROR_START_LIST switch (error) {
#define FT_ERROR_END_LIST \
    default:              \
        return "unknown error"; \
    }
#include FT_ERRORS_H
}

} // namespace glyphora
