#pragma once
// The one object through which the views act on fonts: tags (activation is
// the tags "active" and "tempActive"), removing fonts from the library and
// their files to the Trash, the compare bar, the pin of a tag, a family's
// main preview, and the font context menus with the commands of their rows.
//
// It touches no file and registers no font itself: each request starts the
// font action that does the work (activation/), handing the fonts over as
// resolvables, ids or tags that the action resolves on the action queue. It
// writes to the store only for the pin toggle and the main preview.
//
// Main thread: every entry point; the completions run on the main queue.
// The menus are data (ui/menus/MenuEntry.h), built anew per request by the
// delegate's FontMenus; fileops/qt/FontMenuView shows them as QMenus.

#include "activation/Activating.h"
#include "activation/Activator.h"
#include "activation/FontsResolvable.h"
#include "activation/RemoveAction.h"
#include "fileops/FontCommand.h"
#include "fileops/FontMenuHooks.h"
#include "fileops/FontMenus.h"
#include "fileops/StoredFonts.h"
#include "fileops/TagAttachState.h"
#include "fileops/TagMenu.h"
#include "foundation/Alerting.h"
#include "library/FontItem.h"
#include "library/MainStorage.h"
#include "library/Tag.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFont.h"
#include "ui/menus/MenuEntry.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Container;
class Database;
class TextLayoutModel;

// The font actions a delegate starts, one new action per request. The
// library's own (makeLibraryFontActions) builds the commands of activation/;
// tests record the requests.
class FontActionStarter {
public:
    virtual ~FontActionStarter() = default;
    // Activates the fonts for the tag ("active" lastingly, "tempActive" for
    // the session); silent suppresses every question and report.
    virtual void activate(FontsResolvable fonts, const Tag& tag, bool silent, std::function<void()> done) = 0;
    virtual void deactivate(FontsResolvable fonts, bool silent, std::function<void()> done) = 0;
    // Attaches the tags, or detaches the inner tag of an inverse one, in one
    // request. The tag command refuses tags the user may not apply.
    virtual void applyTags(const std::vector<Tag>& tags, FontsResolvable fonts, std::function<void()> done) = 0;
    // Deletes the records of the files (the files stay).
    virtual void removeFromLibrary(const std::vector<std::string>& bookmarkIDs,
                                   std::function<void(const Result<Void>&)> done) = 0;
    virtual void moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                             std::function<void(const RemoveAction::TrashOutcome&)> done) = 0;
};

std::shared_ptr<FontActionStarter> makeLibraryFontActions(std::shared_ptr<MainStorage> storage,
                                                          std::shared_ptr<Activator> activator,
                                                          std::shared_ptr<Alerting> alerter,
                                                          std::optional<DatabaseConfiguration> configuration);

class FontDelegate : public FontMenuHooks {
public:
    // Where a menu was opened and the font under the pointer: single and
    // collected always name one, family and targeted may.
    using Origin = FontMenus::Origin;
    using MenuTitle = FontMenus::MenuTitle;

    FontDelegate(std::shared_ptr<MainStorage> storage, std::shared_ptr<Alerting> alerter,
                 std::shared_ptr<Activator> activator, std::optional<DatabaseConfiguration> configuration = std::nullopt);
    virtual ~FontDelegate() = default;
    // Its menus hold on to it.
    FontDelegate(const FontDelegate&) = delete;
    FontDelegate& operator=(const FontDelegate&) = delete;

    const std::shared_ptr<Alerting>& alerter() const { return alerter_; }
    const std::shared_ptr<Activator>& activator() const { return activator_; }
    void setActions(std::shared_ptr<FontActionStarter> actions) { actions_ = std::move(actions); }

    // --- The desktop's services, set by the views (none: the rows do nothing).
    // Shows or (none) hides the compare bar for a font.
    std::function<void(std::optional<FontItem>)> compareHandler;
    // Puts one plain text on the clipboard.
    std::function<void(const std::string&)> copyText;
    // Shows the files selected in the file manager, all in one request.
    std::function<void(const std::vector<std::string>&)> revealPaths;
    // The sample-text rows of the Preview submenu (none: only "Adjust Preview..."),
    // and the choice of one of them by its number (FontCommand::choosePreview).
    std::function<MenuEntries()> previewEntries;
    std::function<void(int)> choosePreviewEntry;
    // "Adjust Preview...": the preview options of the window the menu was
    // opened in (none: left to the view that shows the fonts).
    std::function<void()> showPreviewOptions;
    // Opens the pairing studio for the fonts, led by the primary one ("Pair...").
    std::function<void(const FontPairTarget&)> pairFonts;
    // Opens a new pairing window over a copy of a text layout, with these
    // fonts as its candidates (the detail pane's pairing button).
    std::function<void(const std::shared_ptr<TextLayoutModel>&, const std::vector<std::string>& fontIDs)> pairLayout;
    // "Pair..." of a pane that shows a text layout: the front pairing window
    // takes the fonts; without one, a new window opens over a copy of the layout.
    std::function<void(const std::shared_ptr<TextLayoutModel>&, const FontPairTarget&)> pairCandidates;
    // Opens the family editor on the families of the fonts with these ids
    // ("Edit..." of the Family submenu).
    std::function<void(const std::vector<std::string>& fontIDs)> editFamilies;
    // The rows of a window that is not set above are shown disabled.

    // --- FontMenuHooks: what the menus ask of the hooks above.
    bool canPairFonts() const override { return static_cast<bool>(pairFonts); }
    bool canEditFamilies() const override { return static_cast<bool>(editFamilies); }
    MenuEntries previewRows() const override { return previewEntries ? previewEntries() : MenuEntries{}; }
    // Protected system fonts (the activator's registrar decides) and files
    // in folders the user may not change.
    std::optional<std::string> trashRefusal(const std::vector<std::string>& paths) const override;

    // --- Tags. Every request returns at once; the action works on the action queue.
    // Gives the fonts the tag (an inverse tag takes its inner tag off).
    void apply(const Tag& tag, FontsResolvable fonts, bool silent, std::function<void()> completion);
    void apply(const Tag& tag, const std::vector<std::string>& fontIDs);
    // The four removals apply the inverse of the tag, never silently.
    virtual void remove(const Tag& tag, const std::vector<Tag>& fromFontsTagged);
    virtual void removeFromFontIDs(const Tag& tag, const std::vector<std::string>& fontIDs);
    virtual void removeFromFonts(const Tag& tag, const std::vector<ManagedFont>& fonts);
    virtual void removeFromContainer(const Tag& tag, const Container& container);
    // Takes the tag off when every font carries it, else gives it to them;
    // for "tempActive" the test is "active" in either scope.
    virtual void toggle(const Tag& tag, const std::vector<ManagedFont>& fonts);
    // Takes the tag off every font that carries it.
    virtual void clear(const Tag& tag, bool silent, std::function<void()> completion);
    // Quietly: the coordinator's quit clean-up.
    virtual void clear(const Tag& tag, std::function<void()> completion) { clear(tag, true, std::move(completion)); }

    // --- Files. The completions run on the main queue with the outcome.
    virtual void remove(const std::vector<std::string>& bookmarkIDs, std::function<void(const Result<Void>&)> completion);
    void moveToTrash(const std::vector<ManagedBookmark>& bookmarks,
                     std::function<void(const RemoveAction::TrashOutcome&)> completion);

    // --- Single requests.
    virtual void compare(const std::string& fontID);
    // Flips the tag's pinned flag, on the action queue.
    void togglePinned(const Tag& tag);
    // Makes the font its family's main preview; resets the family's choice.
    void setMainPreview(const std::string& fontID);
    void resetMainPreview(const std::string& familyName);

    // Answers a menu row's command; false for the commands the view answers
    // (the pairing and family-editor rows too while their hook is unset).
    bool perform(const std::string& command, const MenuPayload& payload);

    // --- Quick attach: what its popover starts from, and the write at its end.
    struct QuickAttachSetup {
        std::string title;
        // The user's tags, in a file manager's order of their names.
        std::vector<Tag> offered;
        // The offered tags every font carries.
        TagSet ticked;
        bool targetsMultiple = false;
    };
    QuickAttachSetup quickAttachSetup(const std::vector<ManagedFont>& fonts, const Origin& origin);
    // The fonts still stored get the change set (tags to attach, inverses to
    // detach) in one request; an empty set writes nothing.
    void finishQuickAttach(const std::vector<ManagedFont>& fonts, const TagSet& changes);

    // --- Menus: built by the delegate's FontMenus (see there).
    const FontMenus& menus() const { return menus_; }
    FontMenus& menus() { return menus_; }

private:
    FontsResolvable resolvableIDs(std::vector<std::string> ids) const;
    FontsResolvable resolvableFonts(const std::vector<ManagedFont>& fonts) const;

    std::shared_ptr<MainStorage> storage_;
    std::shared_ptr<Alerting> alerter_;
    std::shared_ptr<Activator> activator_;
    std::optional<DatabaseConfiguration> configuration_;
    StoredFonts stored_;
    std::shared_ptr<FontActionStarter> actions_;
    FontMenus menus_;
};

} // namespace glyphora
