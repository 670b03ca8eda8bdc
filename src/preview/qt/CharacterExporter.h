#pragma once
// The data of one character dragged or copied out of the characters panel,
// all formats written at drag start (no file promises on this desktop):
// text/rtf of the character in the font, application/pdf and image/svg+xml
// of its outline, a text/uri-list of the SVG file in the private export
// folder, and text/plain. With Alt held only the rich text is offered; a
// character without an outline (a space) carries only its text.

#include "foundation/SRGBColor.h"

#include <QMimeData>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

struct CharacterExportRequest {
    std::filesystem::path fontFile;
    int faceIndex = 0;
    unsigned glyph = 0;
    std::string stringValue;
    std::string postScriptName;
    // Its Unicode name, "U+XXXX", or the glyph-number text.
    std::string characterName;
    double pointSize = 72;
    std::optional<SRGBColor> foreground;
};

std::unique_ptr<QMimeData> makeCharacterMimeData(const CharacterExportRequest& request, bool altHeld);

} // namespace glyphora
