#pragma once
// A HarfBuzz face that reads its tables through a FreeType face, so that WOFF
// and WOFF2 files arrive decompressed, as everywhere else. Only code in
// platform/facilities/fonts includes this header.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>

namespace glyphora {

struct HarfBuzzFaceRelease {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
using HarfBuzzFace = std::unique_ptr<hb_face_t, HarfBuzzFaceRelease>;

// The face must outlive the HarfBuzz face and anything made from it.
HarfBuzzFace harfBuzzFace(FT_Face face);

} // namespace glyphora
