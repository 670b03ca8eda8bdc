#include "platform/facilities/fonts/HarfBuzzTables.h"

#include FT_TRUETYPE_TABLES_H

#include <cstdlib>

namespace glyphora {

namespace {

hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* userData)
{
    auto face = static_cast<FT_Face>(userData);
    FT_ULong length = 0;
    // Tag 0 would ask for the whole file.
    if (tag == 0 || FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) || length == 0
        || length > face->stream->size)
        return nullptr;
    auto* bytes = static_cast<FT_Byte*>(std::malloc(length));
    if (!bytes)
        return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes, &length)) {
        std::free(bytes);
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(length),
                          HB_MEMORY_MODE_WRITABLE, bytes, std::free);
}

} // namespace

HarfBuzzFace harfBuzzFace(FT_Face face)
{
    hb_face_t* made = hb_face_create_for_tables(referenceTable, face, nullptr);
    hb_face_set_index(made, 0);
    hb_face_set_upem(made, face->units_per_EM);
    hb_face_set_glyph_count(made, face->num_glyphs > 0 ? static_cast<unsigned>(face->num_glyphs) : 0u);
    return HarfBuzzFace(made);
}

} // namespace glyphora
