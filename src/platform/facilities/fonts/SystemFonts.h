#pragma once
// The system's choice of fonts, as fontconfig makes it for every program on
// the desktop: the face that best matches a font pattern, and the fallback
// list that fills in characters a face lacks.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class SystemFonts {
public:
    // One face of one font file.
    struct FaceLocation {
        std::filesystem::path file;
        int faceIndex = 0;
        bool operator==(const FaceLocation&) const = default;
    };

    // The installed face that best matches a fontconfig pattern
    // ("sans-serif:weight=40"); none when the pattern does not parse or no
    // font is installed.
    static std::optional<FaceLocation> match(const std::string& pattern);

    // The faces that together cover the most characters for the pattern and
    // the given languages ("de", "zh-tw"; none: fontconfig's default), best
    // first, each face once. Faces that add no coverage are left out.
    static std::vector<FaceLocation> fallbackList(const std::string& pattern,
                                                  const std::vector<std::string>& languages = {});
};

} // namespace glyphora
