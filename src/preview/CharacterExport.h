#pragma once
// The file of one exported character (dragged or copied out of the
// characters panel): its name, and the export file written at once into the
// program's private runtime folder, since the desktop has no file promises.
// Also the escaping of texts for XML.
//
// Names come from the font (untrusted): the file name is made one safe path
// component, and the file is created with O_EXCL|O_NOFOLLOW in a folder of
// mode 0700 and renamed into place.

#include <filesystem>
#include <string>

namespace glyphora {

namespace CharacterExport {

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
