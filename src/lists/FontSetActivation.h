#pragma once
// The activation badge of a row of a font list, which stands for one stored
// font or several: hidden without fonts, none active, some or all active
// (and whether any is active for the session only), or protected when an
// active set holds a system font whose activation cannot change. The grid,
// the table and the detail's header all read their badges here.

#include "library/Tag.h"
#include "storage/ManagedFont.h"
#include "ui/grid/CellConfig.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class FontSetActivation {
public:
    // Whether the list shows the font as carrying the tag.
    using TagTest = std::function<bool(const ManagedFont&, const Tag&)>;
    // The file of a font, when it has one.
    using FileOf = std::function<std::optional<std::filesystem::path>(const ManagedFont&)>;
    // Whether a file is a protected system font (canonical paths).
    using ProtectedTest = std::function<bool(const std::filesystem::path&)>;

    // `test`, asked once per file: its answers are kept in `answers`, which
    // must outlive the returned test.
    static ProtectedTest remembering(std::unordered_map<std::string, bool>& answers, ProtectedTest test);

    // Without a file or protected test no font is protected.
    FontSetActivation(TagTest isTagged, FileOf fileOf, ProtectedTest isProtected);

    // A font is active when it carries the active tag or the session's; the
    // files are asked only of a set with an active font.
    CellConfig::Activation activation(const std::vector<ManagedFont>& fonts) const;

private:
    TagTest isTagged_;
    FileOf fileOf_;
    ProtectedTest isProtected_;
};

} // namespace glyphora
