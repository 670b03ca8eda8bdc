#pragma once
// What the main window's title says: the top screen's title, or while
// something is dragged over the window, what a drop would do. File drags
// over the window (an import) win over font drags over the toolbar's drop
// target. Localised through the engine's one localisation function.

#include "library/Tag.h"

#include <optional>
#include <string>

namespace glyphora {

// What an import drag over the main window carries.
enum class ImportDraggingType { files, folder, folders, none, backup };

// What a font drag over the toolbar's drop target would do: nothing, attach
// the target tag, or take the fonts out of it (they all carry it already).
enum class TagDraggingAction { none, regular, collected };

struct MainViewTitle {
    ImportDraggingType importDrag = ImportDraggingType::none;
    TagDraggingAction sinkDrag = TagDraggingAction::none;
    // The drop target's tag, none when no usable tag is chosen.
    std::optional<Tag> sinkTarget;
    // The navigation stack's title.
    std::string routerTitle;

    std::string text() const;
};

// How the title item shows a title: a title beginning with "#" names a tag
// and shows the tag icon beside the rest of the text.
struct TitleDisplay {
    bool showsTagIcon = false;
    std::string text;

    static TitleDisplay of(const std::string& title);
    friend bool operator==(const TitleDisplay&, const TitleDisplay&) = default;
};

} // namespace glyphora
