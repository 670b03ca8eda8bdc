#pragma once
// What the font menus (FontMenus) ask of the object that owns them: whether
// the windows some rows open can open here (rows without one are shown
// disabled) and the rows of the Preview submenu. Main thread.

#include "ui/menus/MenuEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontMenuHooks {
public:
    virtual ~FontMenuHooks() = default;
    // Whether "Pair..." can open the pairing studio.
    virtual bool canPairFonts() const = 0;
    // Whether "Edit..." of the Family submenu can open the family editor.
    virtual bool canEditFamilies() const = 0;
    // The sample-text rows of the Preview submenu, after "Adjust Preview...".
    virtual MenuEntries previewRows() const = 0;
    // Why none of the files at these paths can be moved to the Trash: Move
    // to Trash is then disabled with this as its tool tip. None when one can.
    virtual std::optional<std::string> trashRefusal(const std::vector<std::string>& /*paths*/) const
    {
        return std::nullopt;
    }
};

} // namespace glyphora
