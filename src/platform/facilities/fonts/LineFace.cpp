#include "platform/facilities/fonts/LineFace.h"

#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_PARAMETER_TAGS_H

#include <hb-ot.h>

#include <cstdio>
#include <cstring>
#include <list>

namespace glyphora {

namespace {

// Faces a thread keeps open between lines: a grid's render threads draw
// the same few fonts over and over.
constexpr std::size_t facesPerThread = 12;

// HarfBuzz reads no PostScript Type 1 font: it takes such a face's
// characters, advances and extents from FreeType, in font units.
hb_font_funcs_t* freeTypeFuncs()
{
    static hb_font_funcs_t* funcs = [] {
        hb_font_funcs_t* made = hb_font_funcs_create();
        hb_font_funcs_set_nominal_glyph_func(
            made,
            [](hb_font_t*, void* face, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) -> hb_bool_t {
                *glyph = FT_Get_Char_Index(static_cast<FT_Face>(face), unicode);
                return *glyph != 0;
            },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_h_advance_func(
            made,
            [](hb_font_t*, void* face, hb_codepoint_t glyph, void*) -> hb_position_t {
                FT_Fixed advance = 0;
                FT_Get_Advance(static_cast<FT_Face>(face), glyph, FT_LOAD_NO_SCALE, &advance);
                return static_cast<hb_position_t>(advance);
            },
            nullptr, nullptr);
        hb_font_funcs_set_glyph_extents_func(
            made,
            [](hb_font_t*, void* data, hb_codepoint_t glyph, hb_glyph_extents_t* extents, void*) -> hb_bool_t {
                auto face = static_cast<FT_Face>(data);
                if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
                    || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                    return false;
                FT_BBox box;
                FT_Outline_Get_CBox(&face->glyph->outline, &box);
                *extents = {static_cast<hb_position_t>(box.xMin), static_cast<hb_position_t>(box.yMax),
                            static_cast<hb_position_t>(box.xMax - box.xMin),
                            static_cast<hb_position_t>(box.yMin - box.yMax)};
                return true;
            },
            nullptr, nullptr);
        hb_font_funcs_make_immutable(made);
        return made;
    }();
    return funcs;
}

// WOFF and WOFF2 files reach HarfBuzz through FreeType, which unpacks them.
bool isWebFont(const std::filesystem::path& file)
{
    char magic[4] = {};
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in)
        return false;
    const bool read = std::fread(magic, 1, 4, in) == 4;
    std::fclose(in);
    return read && (std::memcmp(magic, "wOFF", 4) == 0 || std::memcmp(magic, "wOF2", 4) == 0);
}

} // namespace

std::shared_ptr<LineFace> openLineFace(const SystemFonts::FaceLocation& location)
{
    thread_local std::list<std::shared_ptr<LineFace>> cache;
    for (auto it = cache.begin(); it != cache.end(); ++it)
        if ((*it)->location == location) {
            cache.splice(cache.begin(), cache, it);
            return cache.front();
        }
    auto open = std::make_shared<LineFace>();
    open->location = location;
    try {
        open->library = FreeTypeLibrary::forThisThread();
    } catch (...) {
        return nullptr;
    }
    {
        std::lock_guard hold(open->library->faceLifecycleLock());
        if (FT_New_Face(open->library->handle(), location.file.c_str(), location.faceIndex, &open->face)) {
            open->face = nullptr;
            return nullptr;
        }
        if (FT_HAS_SBIX(open->face)) {
            FT_Parameter ignoreSbix{FT_PARAM_TAG_IGNORE_SBIX, nullptr};
            FT_Open_Args args{};
            args.flags = FT_OPEN_PATHNAME | FT_OPEN_PARAMS;
            args.pathname = const_cast<char*>(location.file.c_str());
            args.num_params = 1;
            args.params = &ignoreSbix;
            if (FT_Open_Face(open->library->handle(), &args, location.faceIndex, &open->sbixOutlines))
                open->sbixOutlines = nullptr;
        }
    }
    if (!FT_IS_SFNT(open->face)) {
        open->hbFace.reset(hb_face_create(hb_blob_get_empty(), 0));
        hb_face_set_upem(open->hbFace.get(), open->face->units_per_EM);
        open->font = hb_font_create(open->hbFace.get());
        hb_font_set_funcs(open->font, hb_font_funcs_reference(freeTypeFuncs()), open->face, nullptr);
    } else {
        // Mapped rather than copied table by table: large faces stay in the page cache.
        hb_blob_t* blob = isWebFont(location.file) ? nullptr : hb_blob_create_from_file_or_fail(location.file.c_str());
        if (blob) {
            open->hbFace.reset(hb_face_create(blob, static_cast<unsigned>(location.faceIndex)));
            hb_blob_destroy(blob);
        }
        if (!open->hbFace || hb_face_get_glyph_count(open->hbFace.get()) == 0)
            open->hbFace = harfBuzzFace(open->face);
        open->font = hb_font_create(open->hbFace.get());
        hb_ot_font_set_funcs(open->font);
    }
    open->upem = open->face->units_per_EM > 0 ? open->face->units_per_EM : 1000;
    hb_font_set_scale(open->font, static_cast<int>(open->upem), static_cast<int>(open->upem));
    hb_font_extents_t extents{};
    hb_font_get_h_extents(open->font, &extents);
    open->ascender = extents.ascender;
    open->descender = extents.descender;
    if (open->ascender == 0 && open->descender == 0) {
        open->ascender = open->face->ascender;
        open->descender = open->face->descender;
    }
    cache.push_front(open);
    if (cache.size() > facesPerThread)
        cache.pop_back();
    return open;
}

} // namespace glyphora
