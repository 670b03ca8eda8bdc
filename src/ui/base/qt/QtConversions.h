#pragma once
// The one place where text and paths cross between the engine and Qt. The
// engine keeps text as UTF-8 std::string and files as std::filesystem::path;
// Qt code holds QString.
//
// A Linux file name is a string of bytes that need not be UTF-8. Paths go
// through QFile::decodeName/encodeName, as Qt's own file classes do, never
// through the text functions. A name that is not valid UTF-8 shows its bad
// bytes as U+FFFD: such a QString is for showing only and does not lead back
// to the file, so views keep the engine's path beside it to reach the file.

#include <QString>

#include <filesystem>
#include <string>
#include <string_view>

namespace glyphora {

QString toQString(std::string_view utf8);
std::string toUtf8(const QString& text);
// A menu item's text made from data (names, values, codes): every "&"
// doubled, so that none reads as a keyboard mnemonic.
QString toMenuText(std::string_view utf8);
QString toMenuText(QString text);

QString pathToQString(const std::filesystem::path& path);
std::filesystem::path pathFromQString(const QString& text);

} // namespace glyphora
