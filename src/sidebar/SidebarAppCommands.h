#pragma once
// What the sidebar's commands ask of the rest of the program: activation,
// the toolbar's search tokens, the Quick Collection view, and the commands
// on files and folders (import, relink, reveal, refresh, export), which the
// importing and exporting parts of the program answer.
//
// Main thread. The sidebar coordinator holds its implementer weakly: when
// it is gone a command does nothing.

#include "library/Tag.h"

#include <functional>
#include <vector>

namespace glyphora {

// The file and folder commands of the sidebar, answered by the import
// chooser (import, relink, refresh), the desktop's file manager (reveal)
// and the export action.
class SidebarFileCommands {
public:
    virtual ~SidebarFileCommands() = default;
    // Asks for a folder and imports it.
    virtual void importDirectory() = 0;
    // Asks for the new folder of a moved location.
    virtual void relocate(const Tag& location) = 0;
    // Shows a location's folder in the file manager.
    virtual void revealDirectory(const Tag& location) = 0;
    // Reads a source again; `settled` runs on the main queue when that ends.
    virtual void refresh(const Tag& source, std::function<void()> settled) = 0;
    // Asks for a folder and copies the tag's font files there.
    virtual void exportFonts(const Tag& tag) = 0;
    // Asks where to save a backup of the tag with its fonts, and writes it.
    virtual void backupTag(const Tag& tag) = 0;
};

class SidebarAppCommands : public SidebarFileCommands {
public:
    // Activates the fonts the tags hold, for the session when `temporary`.
    virtual void activate(const std::vector<Tag>& tags, bool temporary) = 0;
    // Deactivates the fonts carrying any of the tags.
    virtual void deactivate(const std::vector<Tag>& tags) = 0;
    // The tags become tokens of the toolbar's search field.
    virtual void addFilterTokens(const std::vector<Tag>& tags) = 0;
    // Shows the Quick Collection, or goes back to what was shown before it.
    virtual void toggleQuickCollection() = 0;
};

} // namespace glyphora
