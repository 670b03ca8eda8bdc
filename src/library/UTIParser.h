#pragma once
// What kind of file a font file is, by its type identifier: the identifier
// of a file, and the decoding of the dynamic identifiers ("dyn.a...") that
// stand for files of no known type, whose first tag value (the extension)
// callers then map to a font type.
//
// A file's identifier comes from its content where its extension names no
// font kind (see FontType::detect): a file of no known kind is plain data.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace glyphora {

class UTIParser {
public:
    // The file's type identifier; none, with a warning, when the file cannot be read.
    static std::optional<std::string> typeIdentifier(const std::filesystem::path& url);
    // The text a dynamic identifier encodes: the characters after "dyn.a",
    // five bits each from the alphabet "abcdefghkmnpqrstuvwxyz0123456789",
    // as UTF-8. None, with a warning, for a character outside the alphabet
    // or leftover bits that are not zero; none for invalid UTF-8 and for a
    // text shorter than the prefix.
    static std::optional<std::string> decodeDynamicUTI(std::string_view identifier);
    // The text between the first "0=" and the first ":" after it.
    static std::optional<std::string> tagValue(std::string_view decoded);
};

} // namespace glyphora
