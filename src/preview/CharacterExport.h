#pragma once
// The files of one exported character (dragged or copied out of the
// characters panel): the SVG text of its outline, and the export file written
// at once into the program's private runtime folder, since the desktop has no
// file promises.
//
// Names come from the font (untrusted): the file name is made one safe path
// component, the file is created with O_EXCL|O_NOFOLLOW in a folder of mode
// 0700 and renamed into place, and every text in the XML is escaped.

#include "foundation/SRGBColor.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

namespace CharacterExport {

// One outline command in font units, y upwards: move, line, quadratic or
// cubic curve, close.
struct PathElement {
    enum class Kind { moveTo, lineTo, quadTo, cubicTo, close };
    Kind kind = Kind::moveTo;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x = 0, y = 0;
};

struct Bounds {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
};

// An SVG document of the outline filled (non-zero) in the colour, its view
// box the outline's bounds with y flipped; `comment` names the font.
std::string svgDocument(const std::vector<PathElement>& path, const Bounds& bounds, const SRGBColor& color,
                        const std::string& comment);

// Escapes text for XML content and attributes; inside a comment "--" is
// broken up as well.
std::string escapeXml(const std::string& text);
std::string escapeXmlComment(const std::string& text);

// "<PostScript name> <character name>" as one path component: no "/", "\",
// NUL or control characters, no leading dots, at most 200 bytes.
std::string fileName(const std::string& postScriptName, const std::string& characterName);

// $XDG_RUNTIME_DIR/glyphora/export, made with mode 0700 (the cache folder
// when there is no runtime folder). Throws Error<ExportError>.
enum class ExportError { folderUnavailable, writeFailed };
std::filesystem::path exportFolder();
// Writes the data as `name`.svg in the folder, replacing an older export of
// that name: a new file (O_EXCL|O_NOFOLLOW) renamed into place. Throws.
std::filesystem::path writeFile(const std::filesystem::path& folder, const std::string& name,
                                const std::string& data);

} // namespace CharacterExport

} // namespace glyphora
