#pragma once
// The data of one character copied out of the characters panel, in the
// formats that PreviewExporter chooses and makes: with Alt held the
// character's rich text (text/rtf), else application/pdf and image/svg+xml
// of its outline with a text/uri-list of the SVG file, written at once into
// the private export folder (no file promises on this desktop; a drag writes
// it only when a receiver asks, CharacterDragData). A format that cannot be
// made (no outline, as for a space; an unreadable font) is left out, and
// data holding no format at all carries the character's text as text/plain.
// Copying a glyph has formats of its own (below). Main thread.

#include "foundation/SRGBColor.h"

#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

struct CharacterExportRequest {
    std::filesystem::path fontFile;
    int faceIndex = 0;
    unsigned glyph = 0;
    // The Unicode scalar; 0 for a glyph that no character reaches.
    char32_t scalar = 0;
    std::string stringValue;
    // The name the SVG file gets, with the character's name.
    std::string postScriptName;
    // Its Unicode name, "U+XXXX", or the glyph-number text.
    std::string characterName;
    double pointSize = 72;
    std::optional<SRGBColor> foreground;
};

std::unique_ptr<QMimeData> makeCharacterMimeData(const CharacterExportRequest& request, bool altHeld);

// The character in each format a drag of it may carry: its rich text, and
// the PDF and the SVG text of its outline; empty where one cannot be made.
struct CharacterFormats {
    QByteArray rtf;
    QByteArray pdf;
    QByteArray svg;
};
CharacterFormats makeCharacterFormats(const CharacterExportRequest& request);
// Writes the SVG text as the character's file in the private export folder;
// its URL, or none when it could not be written (a warning is logged).
std::optional<QUrl> writeCharacterSvg(const CharacterExportRequest& request, const QByteArray& svg);

// What Copy Glyph puts on the clipboard: the outline as application/pdf and
// as image/svg+xml, and a PNG image of it (transparent, its longer side 512
// pixels or twice the SVG's size) for the many programs that paste only
// images. No file is written.
// A glyph without an outline gives the character's text alone.
std::unique_ptr<QMimeData> makeGlyphCopyMimeData(const CharacterExportRequest& request);
// An SVG document as an image on a transparent background, in its view
// box's proportions, its longer side twice the document's size or
// `minimumSide` pixels when that is more; null when the SVG cannot be read.
QImage renderedSvg(const QByteArray& svg, int minimumSide);

} // namespace glyphora
