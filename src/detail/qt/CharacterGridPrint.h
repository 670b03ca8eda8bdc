#pragma once
// The printed grid of a font's characters: one centred cell per character
// (or per glyph that no character maps to), laid out at the page's width in
// cells that fill their rows and cut into pages between whole rows
// (ui/grid/GridPages). Grid lines are drawn in the print theme's Interface colour
// when the grid size is 1. Main thread only.

#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "preview/PrintLayout.h"
#include "preview/qt/PrintView.h"
#include "ui/grid/GridGeometry.h"

#include <cstdint>
#include <vector>

namespace glyphora {

class CharacterGridPrint : public Printable, public PaintedSection {
public:
    // A printed cell: the character when `scalar` is not 0, else the glyph.
    struct Character {
        char32_t scalar = 0;
        std::uint16_t glyph = 0;
        friend bool operator==(const Character&, const Character&) = default;
    };

    CharacterGridPrint(FontItem font, std::vector<Character> list);

    const std::vector<Character>& characters() const { return list_; }
    const DisplayConfig& displayConfig() const { return config_; }
    void setDisplayConfig(const DisplayConfig& config) { config_ = config; }
    int gridSize() const { return gridSize_; }
    void setGridSize(int size) { gridSize_ = size; }

    // The settings of one cell: the configuration showing that character,
    // centred; an index outside the list keeps the configuration's content.
    DisplayConfig cellConfig(std::int64_t index) const;
    // The grid laid out at the page's width.
    GridGeometry geometry(Size pageSize) const;

    Size size(Size pageSize) override;
    int pageCount(Size pageSize) override;
    Rect rect(int page, Size pageSize) override;
    std::vector<std::string> titles(int, Size) override { return {}; }
    void paintPage(QPainter& painter, int page, Size pageSize) override;

private:
    FontItem font_;
    std::vector<Character> list_;
    DisplayConfig config_;
    int gridSize_ = 1;
};

} // namespace glyphora
