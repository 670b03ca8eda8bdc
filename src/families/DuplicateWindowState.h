#pragma once
// What the duplicates window shows and does, without the window: the search
// at the chosen precision with its rows, the copies chosen for removal (by
// file: choosing one face of a collection chooses all its faces), the
// auto-select rules, the menus as data, and the removal through the handler.
// Searches run on a background runner, one after the other, and their
// results come back on the main runner. Main thread only, apart from what the
// runners run.

#include "families/DuplicateRepo.h"
#include "families/DuplicateSelector.h"
#include "library/Tag.h"
#include "storage/ManagedBookmark.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class Database;
class ImportedDirectoryFinder;

// The removal side of the window's handler (the font actions). Both
// completions run on the main thread with whether the work failed; the
// handler has shown its own alert by then.
class DuplicateRemoving {
public:
    virtual ~DuplicateRemoving() = default;
    // Forgets the files' records and their fonts; the files stay.
    virtual void remove(const std::vector<std::string>& bookmarkIDs, std::function<void(bool failed)> completion) = 0;
    // Moves the files to the Trash; an empty list completes at once without failure.
    virtual void moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                             std::function<void(bool failed)> completion) = 0;
};

// One row of the duplicates table: a group's header, or one copy of it.
struct DuplicateRow {
    enum class Kind { group, copy };
    struct Info {
        // The file may go to the Trash: it has a file that is not protected.
        bool canTrash = false;
        // The file's path; empty for a copy without file.
        std::string path;
        std::string format;
        std::optional<std::string> manufacturer;
        // The display version, or "-".
        std::string version;
        Tag source = Tag::all();
        std::optional<std::string> sourcePath;
        // The stored fonts of the same file, this one included; 0 without file.
        int siblingCount = 0;
        bool isVariable = false;
        friend bool operator==(const Info&, const Info&) = default;
    };

    Kind kind = Kind::group;
    // The group's key (the copy rows carry their group's too).
    std::string groupKey;
    // Group rows: the group's title.
    std::string name;
    // Copy rows: the font's id and facts.
    std::string id;
    Info info;

    bool isGroup() const { return kind == Kind::group; }
    // The supplement after a file name: "VAR" for a variable font, else the
    // sibling count from 2 on, else empty.
    std::string supplement() const;
};

// A menu as data, for the window's menus; the view turns it into widgets.
struct DuplicateMenuItem {
    enum class Kind { action, header, separator, submenu };
    enum class Command { none, selectRule, deselectAll, autoSelectGroup, deselectGroup, select, deselect, preventNew };
    Kind kind = Kind::action;
    std::string title;
    std::string toolTip;
    bool enabled = true;
    std::optional<bool> checked;
    Command command = Command::none;
    // selectRule: the rule; autoSelectGroup, deselectGroup: the group's key;
    // select, deselect: the font id.
    std::optional<DuplicateSelector::Selector> selector;
    std::string argument;
    std::vector<DuplicateMenuItem> children;
};
using DuplicateMenu = std::vector<DuplicateMenuItem>;

class DuplicateWindowState {
public:
    enum class Phase { searching, results, empty, failed };
    using Runner = std::function<void(std::function<void()>)>;
    using ProtectedTest = std::function<bool(const std::string& path)>;

    struct Services {
        // The library on the calling thread.
        std::function<std::shared_ptr<Database>()> database;
        // Runs searches off the main thread, one after the other.
        Runner background;
        // Runs on the main thread.
        Runner main;
        std::shared_ptr<DuplicateRemoving> handler;
        // Files that are never moved to the Trash.
        ProtectedTest isProtected;
        // Why none of the files at these paths can be moved to the Trash;
        // none when one can (or when this is not set).
        std::function<std::optional<std::string>(const std::vector<std::string>& paths)> trashRefusal;
        // The preference that keeps new duplicates out of the library, read
        // and written by the settings menu and read by the empty state.
        std::function<bool()> importsDuplicates;
        std::function<void(bool)> setImportsDuplicates;
        // Calls `changed` on the main thread whenever fonts join or leave the
        // library, for as long as the answer is held; none follows nothing.
        std::function<std::shared_ptr<void>(std::function<void()> changed)> observeLibrary;
    };

    explicit DuplicateWindowState(Services services);
    ~DuplicateWindowState();

    // After the rows, the phase, the counts or the removal state changed.
    std::function<void()> onChange;
    // After the copies with these ids were chosen or let go; the rows stay.
    std::function<void(const std::vector<std::string>& ids)> onSelectionChange;

    // Searches again at the current precision; the selection stays, for
    // the copies that are still listed. The first search starts following
    // the library: once fonts join or leave it, the search runs again
    // without the searching phase, and the rows change in place.
    void reload();
    // Whether the result shown last came from such a search after a change
    // of the library, rather than from a search that was asked for.
    bool followsLibraryChange() const { return followingChange_; }
    // A precision switch: the selection empties and the search runs again.
    void setExact(bool exact);
    bool isExact() const { return exact_; }

    Phase phase() const { return phase_; }
    const std::vector<DuplicateRow>& rows() const { return rows_; }
    // The row of a copy; none for an id without row.
    std::optional<std::size_t> rowOf(const std::string& fontID) const;
    // Every copy over all groups.
    std::size_t totalCount() const;
    // The copies beyond the one of each group that is kept: the duplicates.
    std::size_t duplicateCount() const;
    // The ids of each group's copies, by group key, from the last search.
    const std::unordered_map<std::string, DuplicateRepo::Duplicate::Stored>& duplicates() const { return duplicates_; }

    const std::set<std::string>& selection() const { return selection_; }
    bool isSelected(const std::string& fontID) const { return selection_.contains(fontID); }
    // One copy with every font of its file. False when the font is gone or
    // has no file (logged); the selection then stays as it was.
    bool select(const std::string& fontID);
    bool deselect(const std::string& fontID);
    void toggle(const std::string& fontID);
    void setSelection(std::set<std::string> selection);
    // Every copy of the group with the fonts of their files.
    void deselectGroup(const std::string& groupKey);
    void deselectAll();
    // The rule over one group or, without a key, over all; adds to the
    // selection. False (logged) when the rule is not available.
    bool autoSelect(const DuplicateSelector::Selector& selector, const std::optional<std::string>& groupKey = {});

    // The removal: to the Trash (protected files only forgotten) or from the
    // library only. Only a removal without failure empties the selection and
    // searches again.
    void removeSelected(bool toTrash);
    bool isRemoving() const { return removing_; }
    // Why the selected copies cannot go to the Trash; none when one can.
    std::optional<std::string> trashRefusal();

    // Whether new duplicates are still imported (the empty state tells which).
    bool importsDuplicates() const { return !services_.importsDuplicates || services_.importsDuplicates(); }

    // The stored font of an id; none when it is gone or the library cannot be read.
    std::optional<ManagedFont> storedFont(const std::string& fontID);

    // The menus.
    DuplicateMenu autoSelectMenu();
    DuplicateMenu settingsMenu();
    // The context menu of a row; empty for a row outside the rows and for a
    // copy whose font is gone. The handler's info and pathname rows of a copy
    // are the view's to add.
    DuplicateMenu contextMenu(std::size_t row);
    // Runs an action item of these menus.
    void perform(const DuplicateMenuItem& item);

    // The linked folders of the Location submenu: their paths, ordered by
    // the names of their tags.
    std::vector<std::string> locationFolders();

private:
    struct SearchResult;
    std::shared_ptr<Database> database();
    // Runs a search; `followUp` when the library changed rather than the user asking.
    void search(bool followUp);
    void finish(SearchResult result, bool followUp);
    void libraryChanged();
    void searchIfStale();
    void changeSelection(std::set<std::string> selection);
    // The fonts of the copy's file, the copy included; none (logged, with
    // `missing` when the font is gone) when they cannot be read.
    std::optional<std::vector<ManagedFont>> fileSiblings(const std::string& fontID, const char* missing);
    // Chooses or lets go every font of the copy's file.
    bool changeFile(const std::string& fontID, bool chosen);
    void removeFromLibrary(std::vector<ManagedBookmark> bookmarks);
    void changed();

    Services services_;
    bool exact_ = false;
    Phase phase_ = Phase::searching;
    std::vector<DuplicateRow> rows_;
    std::unordered_map<std::string, std::size_t> rowMap_;
    std::unordered_map<std::string, DuplicateRepo::Duplicate::Stored> duplicates_;
    std::set<std::string> selection_;
    bool removing_ = false;
    // Searches started and not finished yet.
    int searching_ = 0;
    // The library changed while a search or a removal ran: search once more after it.
    bool libraryStale_ = false;
    bool followingChange_ = false;
    std::shared_ptr<void> libraryObservation_;
    // Completions that arrive after the state is gone do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The rows of the groups: each group's header, then its copies by file path
// (a copy without file first). Reads the store on the calling thread.
std::vector<DuplicateRow> makeDuplicateRows(const std::vector<DuplicateRepo::Duplicate>& groups, bool exact,
                                            Database& database, ImportedDirectoryFinder& finder,
                                            const DuplicateWindowState::ProtectedTest& isProtected);

// Follows the library's fonts: `changed` runs on the main thread after every
// commit that adds or deletes fonts, for as long as the answer is held (none
// when the library cannot be read). Main thread; the window's observeLibrary.
std::shared_ptr<void> observeStoredFonts(std::function<void()> changed);

// The key that keeps a group apart from every other of one search.
std::string duplicateGroupKey(const DuplicateRepo::Duplicate& group, bool exact);

} // namespace glyphora
