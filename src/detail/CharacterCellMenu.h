#pragma once
// The context menu of one cell of the characters panel as rows that the
// view turns into menu items, and the names of a cell: its label, its
// Unicode category and the safe form of a name for a file.

#include "detail/CharacterItem.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct CharacterMenuRow {
    enum class Kind {
        header,          // the label, disabled
        separator,
        copyCharacter,   // copies through an exporter (rich text)
        htmlCode,
        codePoint,
        glyphName,
        copyOutline,     // copies through an exporter (PDF)
        copyOutlineSvg,  // the alternate of copyOutline while Alt is held (SVG file)
        block,
        category,
    };
    Kind kind = Kind::separator;
    std::string title;
    // Shown after the title (an em dash for a value the item cannot have).
    std::string value;
    // Copied as plain text when chosen; none for the exporter rows.
    std::optional<std::string> copyText;
    bool enabled = true;
};

class CharacterCellMenu {
public:
    // The cell's item; an index outside the list gives the U+FFFD item of glyph 0.
    static CharacterItem itemAt(const std::vector<CharacterItem>& items, std::int64_t index);
    // A mapped item's Unicode name (or U+XXXX); an unmapped glyph's glyph
    // name when the list has one, else "Glyph N".
    static std::string label(const CharacterItem& item, const std::vector<std::string>& glyphNames);
    static std::vector<CharacterMenuRow> rows(const CharacterItem& item, const std::vector<std::string>& glyphNames);
    // The long name of the general category: Uppercase_Letter, Private_Use...
    static std::string generalCategoryName(std::uint32_t scalar);
    // A name for a file: the label when it is made of [A-Za-z0-9._-] only
    // and does not start with a dot, else U+XXXX (mapped) or glyphN.
    static std::string fileSafeName(const CharacterItem& item, const std::vector<std::string>& glyphNames);
    static bool isFileSafe(const std::string& name);
};

} // namespace glyphora
