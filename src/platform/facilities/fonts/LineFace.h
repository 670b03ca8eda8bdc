#pragma once
// The faces a TextLine is set in, opened per thread and kept in a small
// cache of that thread, as shaping and painting use them. Internal to
// platform/facilities/fonts (it speaks FreeType and HarfBuzz).

#include "platform/facilities/fonts/FreeTypeLibrary.h"
#include "platform/facilities/fonts/HarfBuzzTables.h"
#include "platform/facilities/fonts/SystemFonts.h"

#include FT_MULTIPLE_MASTERS_H

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace glyphora {

inline FT_Pos to26Dot6(double value) { return static_cast<FT_Pos>(std::lround(value * 64)); }

// A face open for drawing, with its HarfBuzz font in font units.
struct LineFace {
    SystemFonts::FaceLocation location;
    std::shared_ptr<FreeTypeLibrary> library;
    FT_Face face = nullptr;
    // For a face with outlines and sbix strikes, which FreeType opens as
    // bitmaps only: the same face read for its outlines, drawn at every size
    // that has no strike of its own.
    FT_Face sbixOutlines = nullptr;
    bool exactStrike = false;
    HarfBuzzFace hbFace;
    hb_font_t* font = nullptr;
    double upem = 1000;
    double ascender = 0;  // font units
    double descender = 0; // negative
    std::vector<std::pair<std::uint32_t, double>> appliedVariations;
    FT_F26Dot6 appliedPixelSize = -1;
    // The face's graph of colour paints, read on its first colour line.
    std::optional<std::vector<std::uint8_t>> paintTable;

    ~LineFace()
    {
        if (font)
            hb_font_destroy(font);
        hbFace.reset();
        if (face || sbixOutlines) {
            std::lock_guard hold(library->faceLifecycleLock());
            if (face)
                FT_Done_Face(face);
            if (sbixOutlines)
                FT_Done_Face(sbixOutlines);
        }
    }

    bool hasGlyph(char32_t scalar) const { return FT_Get_Char_Index(face, scalar) != 0; }

    // Sets the axis values on both readers, when they changed.
    void applyVariations(const std::vector<std::pair<std::uint32_t, double>>& variations)
    {
        if (variations == appliedVariations)
            return;
        appliedVariations = variations;
        std::vector<hb_variation_t> hb;
        for (auto [tag, value] : variations)
            hb.push_back({tag, static_cast<float>(value)});
        hb_font_set_variations(font, hb.data(), static_cast<unsigned>(hb.size()));
        applyDesignCoordinates(face, variations);
        if (sbixOutlines)
            applyDesignCoordinates(sbixOutlines, variations);
    }

    void applyDesignCoordinates(FT_Face face, const std::vector<std::pair<std::uint32_t, double>>& variations)
    {
        if (!FT_HAS_MULTIPLE_MASTERS(face))
            return;
        FT_MM_Var* axes = nullptr;
        if (FT_Get_MM_Var(face, &axes))
            return;
        std::vector<FT_Fixed> coordinates(axes->num_axis);
        for (FT_UInt i = 0; i < axes->num_axis; ++i) {
            coordinates[i] = axes->axis[i].def;
            for (auto [tag, value] : variations)
                if (axes->axis[i].tag == tag)
                    coordinates[i] = std::clamp(static_cast<FT_Fixed>(std::lround(value * 65536)),
                                                axes->axis[i].minimum, axes->axis[i].maximum);
        }
        FT_Set_Var_Design_Coordinates(face, axes->num_axis, coordinates.data());
        FT_Done_MM_Var(library->handle(), axes);
    }

    // Sets the size in pixels; a face of bitmaps only takes its nearest strike.
    void applyPixelSize(double pixels)
    {
        const FT_F26Dot6 size = std::max<FT_F26Dot6>(to26Dot6(pixels), 1);
        if (size == appliedPixelSize)
            return;
        appliedPixelSize = size;
        if (sbixOutlines)
            FT_Set_Char_Size(sbixOutlines, 0, size, 72, 72);
        if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
            FT_Set_Char_Size(face, 0, size, 72, 72);
            return;
        }
        FT_Int best = 0;
        for (FT_Int i = 1; i < face->num_fixed_sizes; ++i)
            if (std::abs(face->available_sizes[i].y_ppem - size) < std::abs(face->available_sizes[best].y_ppem - size))
                best = i;
        FT_Select_Size(face, best);
        exactStrike = face->available_sizes[best].y_ppem == size;
    }

    // The face to draw outlines from at the applied size: an sbix strike
    // only at its own size, the outlines at any other. Colour glyphs are
    // drawn from the strike at every size.
    FT_Face drawingFace() const { return sbixOutlines && !exactStrike ? sbixOutlines : face; }
};

// The face at `location`, open on this thread: from the thread's cache, or
// opened and put in it; none when FreeType cannot open it.
std::shared_ptr<LineFace> openLineFace(const SystemFonts::FaceLocation& location);

} // namespace glyphora
