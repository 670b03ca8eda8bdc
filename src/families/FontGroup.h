#pragma once
// A family as the family editor shows and applies it, and the rows of the
// family table. A stored family becomes a group with its own name and fonts;
// a suggested merge or split is a custom group with an action. Plain values
// that any thread may hold.

#include "library/Tag.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

struct FontGroup {
    enum class Action { merge, split };

    struct Font {
        std::string id;
        // The path of the font's file; empty when it has none.
        std::string path;
        std::string variant;
        // The family the font's own file names, when it differs from the group's name.
        std::optional<std::string> originalFamily;
        std::optional<std::string> manufacturer;
        Tag source = Tag::all();
        // The linked folder holding the file; none when the source is no folder.
        std::optional<std::string> sourcePath;
        // The one font of its list with the lowest style ranking.
        bool isPrimary = false;

        bool operator==(const Font&) const = default;
    };

    std::string name;
    std::string sortName;
    std::optional<std::string> localizedName;
    bool isCustom = false;
    std::vector<Font> fonts;
    // A split's fonts that stay in the family; never written.
    std::vector<Font> otherFonts;
    std::optional<Action> action;

    // A suggested group: sorted by its name, custom, a split when some fonts stay behind.
    static FontGroup suggested(std::string name, std::vector<Font> fonts, std::vector<Font> otherFonts = {});

    // The ids of `fonts`, in order.
    std::vector<std::string> fontIDs() const;

    // "Merge" / "Split": what applying the action does.
    static std::string title(Action action);
    // "Merged" / "Split": what was done.
    static std::string appliedTitle(Action action);

    bool operator==(const FontGroup&) const = default;
};

// One row of the family table: a group, one of its fonts (dimmed for the
// fonts a split leaves behind), or the divider before those.
struct FamilyRow {
    enum class Kind { group, member, split };
    Kind kind = Kind::group;
    // Index into FamilyRows::groups.
    std::size_t group = 0;
    // Index into the group's fonts, or its otherFonts when dimmed; members only.
    std::size_t font = 0;
    bool dimmed = false;

    bool operator==(const FamilyRow&) const = default;
};

struct FamilyRows {
    // By sort name, as people sort names.
    std::vector<FontGroup> groups;
    std::vector<FamilyRow> rows;

    const FontGroup& groupOf(const FamilyRow& row) const { return groups.at(row.group); }
    // Members only.
    const FontGroup::Font& fontOf(const FamilyRow& row) const;
};

} // namespace glyphora
