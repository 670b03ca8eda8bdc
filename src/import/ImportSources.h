#pragma once
// The sources fonts are added from, as the import menus show them: a new
// folder, the fixed sources with their marks, and in the File menu only,
// single font files and the Tags submenu, which reads other managers' sets
// and the imported folders' tags and restores a backup. Linux has no Adobe
// Fonts folder, no supplemental system fonts and no named collections of the
// system's fonts to read: those items are built but hidden.
//
// Also the rules behind the items: the system fonts' mark, showing their
// hidden sidebar entry again, and which folder qualifies for a fixed one.

#include "foundation/DirectoryOptions.h"
#include "library/Tag.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// What the import menus ask of the coordinator.
class ImportHandler {
public:
    virtual ~ImportHandler() = default;
    // Whether the library holds a stored tag for the tag.
    virtual bool isImported(const Tag& tag) = 0;
    // Turns the system's fonts on as a source and selects it.
    virtual void importFontBook() = 0;
    virtual void importDirectory(const std::filesystem::path& url, DirectoryOptions options,
                                 const std::optional<std::string>& name) = 0;
    virtual void relocate(const Tag& tag, const std::filesystem::path& to) = 0;
    // The location's folder as recorded (where it was last found), or none
    // when the library has no folder for the tag.
    virtual std::optional<std::filesystem::path> directoryURL(const Tag& tag) = 0;
    // Font files the user picked, imported as dropped files are (a lone
    // backup document is restored instead).
    virtual void importFiles(const std::vector<std::filesystem::path>& files) = 0;
};

enum class SourceState { off, on, mixed };

struct ImportSourceItem {
    enum class Action {
        none,
        importDirectory,
        importFiles,
        toggleAdobe,
        toggleGoogle,
        toggleFontBook,
        toggleSupplemental,
        extract,
        importTags,
    };
    Action action = Action::none;
    bool isSeparator = false;
    std::string title;
    // The title marks its access key with "&" ("&&" an ampersand); the
    // others (names of products, titles shared with other places) are text.
    bool marked = false;
    std::string toolTip;
    std::optional<SourceState> state;
    bool hidden = false;
    bool enabled = true;
    // Qt's portable key text, or empty.
    std::string shortcut;
    // For extract: the other manager's kind.
    std::string extractor;
    std::vector<ImportSourceItem> submenu;
};

struct ImportSourcesState {
    bool adobeImported = false;
    bool googleImported = false;
    bool importSystemFonts = false;
    bool fontBookShown = true;
    bool supplementalImported = false;
};

namespace importsources {

// The Adobe Fonts location's tag, the remote catalogue's and the supplemental fonts folder's.
Tag adobeTag();
Tag googleTag();
Tag supplementalTag();

// From the preferences (importSystemFonts, hiddenTags) and the handler's
// stored tags; without a handler nothing is imported.
ImportSourcesState currentState(ImportHandler* handler);
SourceState fontBookState(bool importSystemFonts, bool shown);
bool isFontBookShown();
// Removes every hidden entry of the Font Book from hiddenTags.
void showFontBook();

// The items of the menu: the File menu's with the font files item, the Tags
// section and Ctrl+O on its first item, the sidebar's without any of them.
std::vector<ImportSourceItem> items(const ImportSourcesState& state, bool withTags);

// The chosen folder that qualifies for the expected one: the longest path
// that is the folder itself or contains it. None when none does.
std::optional<std::filesystem::path> qualifyingFolder(std::vector<std::filesystem::path> chosen,
                                                      const std::filesystem::path& expected);

} // namespace importsources
} // namespace glyphora
