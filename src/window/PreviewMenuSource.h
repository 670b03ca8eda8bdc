#pragma once
// What fills the View menu's Preview submenu: the sample texts a preview can
// show, the one in use marked, after an item that opens the preview options.
// The chooser of sample texts implements it. Main thread only.

#include "preview/DisplayContent.h"
#include "navigation/ViewMenu.h"

namespace glyphora {

class PreviewMenuSource {
public:
    virtual ~PreviewMenuSource() = default;
    // The content the front preview shows now, to be marked.
    virtual void setCurrentContent(const DisplayContent& content) = 0;
    // The options item (with the action and shortcut), a separator and the
    // sample texts; the rows it performs itself carry their `choice`.
    virtual ViewMenuItems makeMenu(ViewAction optionsAction, const std::string& shortcut) = 0;
    // The row of the last menu with that choice number was chosen.
    virtual void perform(int choice) = 0;
};

} // namespace glyphora
