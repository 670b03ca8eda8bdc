#pragma once
// A TextLine as shaping makes it (TextLine.cpp) and painting draws it
// (TextLinePainting.cpp): its glyphs and runs with the faces they are set in.
// Internal to platform/facilities/fonts.

#include "platform/facilities/fonts/LineFace.h"
#include "platform/facilities/fonts/TextLineTypes.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace glyphora {

// The advance of a box or a gap, and the box's height, in ems.
inline constexpr double boxAdvance = 0.6;
inline constexpr double boxHeight = 0.7;

struct TextLineState {
    struct Piece {
        std::shared_ptr<LineFace> face; // null for a box or a gap
        TextLineRun run;
    };
    double pointSize = 0;
    std::vector<std::pair<std::uint32_t, double>> variations;
    std::optional<unsigned> paletteIndex;
    std::vector<SRGBColor> paletteColors;
    std::vector<TextLineGlyph> glyphs;
    std::vector<std::uint32_t> clusters; // beside glyphs: the character each belongs to
    std::vector<TextLineRun> runs;
    std::vector<std::shared_ptr<LineFace>> runFaces; // beside runs
    double width = 0;
    double ascender = 0;
    double descender = 0;

    // A line in `face` at the size, with the settings' axes and palette.
    static std::unique_ptr<TextLineState> make(const LineFace& face, double pointSize, const TextLineSettings& settings)
    {
        auto impl = std::make_unique<TextLineState>();
        impl->pointSize = pointSize;
        impl->variations = settings.variations;
        impl->paletteIndex = settings.paletteIndex;
        impl->paletteColors = settings.paletteColors;
        impl->noteFace(face);
        return impl;
    }

    double points(double units, const LineFace& face) const { return units * pointSize / face.upem; }

    void noteFace(const LineFace& face)
    {
        ascender = std::max(ascender, points(face.ascender, face));
        descender = std::min(descender, points(face.descender, face));
    }

    void addReplacement(TextLineRun::Kind kind, std::uint32_t cluster)
    {
        const double advance = boxAdvance * pointSize;
        if (!runs.empty() && runs.back().kind == kind && !runFaces.back()) {
            runs.back().glyphCount += 1;
            runs.back().width += advance;
        } else {
            runs.push_back(TextLineRun{kind, true, glyphs.size(), 1, width, advance});
            runFaces.push_back(nullptr);
        }
        glyphs.push_back(TextLineGlyph{0, width, 0, advance});
        clusters.push_back(cluster);
        width += advance;
        ascender = std::max(ascender, boxHeight * pointSize);
    }
};

} // namespace glyphora
