#pragma once
// The activation badge of a row of a font list, which stands for one stored
// font or several: none active, some or all active (and whether any is
// active for the session only), or protected when an active set holds a
// system font that cannot be deactivated.

#include "storage/ManagedFont.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace glyphora {

struct CellActivation {
    // hidden and unknown are the views' own; the state of a set is never one.
    enum class Kind { none, protectedFonts, half, full, hidden, unknown };

    Kind kind = Kind::none;
    // half and full: whether any font of the set is active for the session only.
    bool alternate = false;

    bool operator==(const CellActivation&) const = default;
};

class FontSetActivation {
public:
    // Whether the list shows the font as carrying the tag (stored name).
    using TagTest = std::function<bool(const ManagedFont&, const std::string& tagName)>;
    // The file of a font, when it has one.
    using FileOf = std::function<std::optional<std::filesystem::path>(const ManagedFont&)>;
    // Whether a file is a protected system font (canonical paths).
    using ProtectedTest = std::function<bool(const std::filesystem::path&)>;

    FontSetActivation(TagTest isTagged, FileOf fileOf, ProtectedTest isProtected);

    CellActivation activation(const std::vector<ManagedFont>& fonts) const;
    CellActivation activation(const ManagedFont& font) const { return activation(std::vector<ManagedFont>{font}); }

private:
    TagTest isTagged_;
    FileOf fileOf_;
    ProtectedTest isProtected_;
};

} // namespace glyphora
