#pragma once
// The state and the decisions of the main window's sidebar: which fixed
// entries and sources it lists, when its outline is rebuilt, which entries
// are selected (and so which fonts the main window shows), how tag rows react
// while fonts are dragged over the window, and the tag operations in which
// the sidebar's commands and drops end (create, rename, nest, remove, clear,
// hide, refresh a location).
//
// The coordinator is Qt-free. It talks to the outline's view controller
// through SidebarControlling, to the application coordinator through
// SidebarCoordinatorDelegate and to the per-font actions through
// SidebarFontActions; the view controller talks back through
// SidebarControllerDelegate, which the coordinator implements.
//
// Main thread only. Rebuilds are posted to the main queue and coalesced:
// however many are scheduled in one turn of the loop, the tree is built once.

#include "library/Tag.h"
#include "sidebar/NewTagDrop.h"
#include "storage/repos/FontKeys.h"
#include "storage/repos/TagRepo.h"
#include "sidebar/SidebarAppCommands.h"
#include "sidebar/SidebarCommands.h"
#include "ui/drag/DropResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Alerting;
class Container;
class MainStorage;
class TagStorage;
class TagTree;
class TagTreeBuilder;
struct ManagedFont;

// How a tag row looks while stored fonts are dragged over the window.
enum class TagHighlight {
    none,        // no drag, or a tag the dragged fonts do not all carry
    inactive,    // a tag the user cannot apply: dimmed
    highlighted, // a tag every dragged font carries
};

// A tag row of the outline, as the drag feedback sees it.
class SidebarTagCell {
public:
    virtual ~SidebarTagCell() = default;
    // The tag the row shows; none for a row without one.
    virtual std::optional<Tag> fontTag() const = 0;
    // Setting the value a cell already has does nothing.
    virtual void setHighlight(TagHighlight highlight) = 0;
};

// What the coordinator asks of the sidebar's view controller.
class SidebarControlling {
public:
    virtual ~SidebarControlling() = default;
    // Brings the coordinator's tree builder up to date (updateTree), installs
    // its tree, restores the expansion of groups, locations and tags, and
    // shows the selection again.
    virtual void reloadTree() = 0;
    // Selects the rows of the coordinator's selection.
    virtual void applySelection() = 0;
    // The tag cells of the rows the outline has loaded, top to bottom.
    virtual std::vector<SidebarTagCell*> tagCells() = 0;
    // Where the alerts of a removal are shown: the sidebar's window.
    virtual std::shared_ptr<Alerting> alerter() = 0;
};

// Stores the user's expansions and collapses of outline rows (groups,
// locations, tags) in the preferences that the controller's reload reads.
class SidebarExpansionRecording {
public:
    virtual ~SidebarExpansionRecording() = default;
    // `recursive` when the change covered the item's descendants too.
    virtual void recordExpansion(const TagTree& item, bool collapsed, bool recursive) = 0;
};

// What a drag over the sidebar carries, read from it by the view: tags only
// from drags of this process, files only when local.
struct SidebarDrop {
    std::vector<Tag> tags;
    std::vector<std::string> fontIDs;
    std::vector<std::string> filePaths;
};

// The application coordinator, as the sidebar sees it.
class SidebarCoordinatorDelegate {
public:
    virtual ~SidebarCoordinatorDelegate() = default;
    // The selection changed: show the fonts of `tags` (previous: the selection before).
    virtual void showTags(const std::vector<Tag>& tags, const std::vector<Tag>& previous) = 0;
    // Reads the location behind a source tag again; `settled` runs on the
    // main queue when that ends, successfully or not.
    virtual void refresh(const Tag& sourceTag, std::function<void()> settled) = 0;
    // The import drop handler: imports the dropped files, with the tag when one is given.
    virtual void importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag) = 0;
    // A drag entered the sidebar: classify it and show the matching drop message.
    virtual void updateDraggingType(const SidebarDrop& drop) = 0;
    // The drag left or ended: nothing is being dragged any more.
    virtual void clearDraggingType() = 0;
    // The drag ended: the import drop handler lets go of it.
    virtual void relinquishDrag() = 0;
};

// The per-font actions the sidebar's drops and commands end in.
class SidebarFontActions {
public:
    virtual ~SidebarFontActions() = default;
    // Applies the tag to the stored fonts of the ids; an inverse tag takes
    // its inner tag off them.
    virtual void apply(const Tag& tag, const std::vector<std::string>& fontIDs) = 0;
    // Takes the tag off every font that carries it.
    virtual void clear(const Tag& tag) = 0;
};

// What the sidebar's view controller asks of the coordinator.
class SidebarControllerDelegate {
public:
    virtual ~SidebarControllerDelegate() = default;
    // The selected entries. An inverse tag is an entry of its own.
    virtual const std::unordered_set<Tag>& selection() const = 0;
    // The tags emphasised during a font drag; empty when no drag is in progress.
    virtual const std::unordered_set<Tag>& highlights() const = 0;
    // The builder whose tree the outline shows.
    virtual TagTreeBuilder& treeBuilder() = 0;
    // The live container of the tag's fonts (the count of a selected row); none without storage.
    virtual std::shared_ptr<Container> container(const Tag& tag) = 0;
    // Builds the builder's tree when a rebuild was scheduled since it was last built.
    virtual void updateTree(TagTreeBuilder& builder) = 0;
    virtual void updateSelection(const std::vector<Tag>& adding, const std::vector<Tag>& removing,
                                 bool replacing) = 0;
    // A drop on the row of `target` (none: below the rows). False when nothing was done.
    virtual bool performDrop(const SidebarDrop& drop, const std::optional<Tag>& target, DragOperation operation) = 0;
    // The application coordinator; none once it is gone.
    virtual std::shared_ptr<SidebarCoordinatorDelegate> coordinatorDelegate() const = 0;
};
using SidebarCoordinating = SidebarControllerDelegate;

class SidebarCoordinator : public SidebarControllerDelegate,
                           public SidebarCommandDelegate,
                           public TagNamingDelegate,
                           public std::enable_shared_from_this<SidebarCoordinator> {
public:
    // The nine fixed entries, in their order.
    static std::vector<Tag> defaultAppTags();
    // The text that marks a builder as built since the last scheduled rebuild.
    static constexpr const char* refreshMarker = "refresh";

    // Subscribes to the stored tags, folders and manual imports and to the
    // preferences "importSystemFonts" and "hiddenTags"; every callback holds
    // the coordinator weakly.
    static std::shared_ptr<SidebarCoordinator> make(std::shared_ptr<MainStorage> storage,
                                                     std::shared_ptr<TagStorage> tagStorage,
                                                     std::shared_ptr<SidebarFontActions> fontActions,
                                                     std::weak_ptr<SidebarCoordinatorDelegate> delegate);
    ~SidebarCoordinator() override;
    SidebarCoordinator(const SidebarCoordinator&) = delete;
    SidebarCoordinator& operator=(const SidebarCoordinator&) = delete;

    // The view controller; it clears itself (nullptr) before it goes.
    void setController(SidebarControlling* controller) { controller_ = controller; }
    SidebarControlling* controller() const { return controller_; }

    // Where the commands that leave the sidebar go (activation, search
    // tokens, files and folders); held weakly.
    void setAppCommands(std::weak_ptr<SidebarAppCommands> commands) { appCommands_ = std::move(commands); }

    const std::shared_ptr<MainStorage>& storage() const { return storage_; }
    const std::shared_ptr<TagStorage>& tagStorage() const { return tagStorage_; }
    const std::vector<Tag>& appTags() const { return appTags_; }
    const std::vector<Tag>& sourceTags() const { return sourceTags_; }
    TagTreeBuilder& menuTreeBuilder() { return *menuTreeBuilder_; }

    // --- SidebarControllerDelegate
    const std::unordered_set<Tag>& selection() const override { return selection_; }
    const std::unordered_set<Tag>& highlights() const override { return highlights_; }
    TagTreeBuilder& treeBuilder() override { return *treeBuilder_; }
    std::shared_ptr<Container> container(const Tag& tag) override;
    void updateTree(TagTreeBuilder& builder) override;
    // Replacing empties the selection first; a removed tag that is not
    // selected removes its counterpart instead. An empty result becomes
    // {all}, shown through the controller.
    void updateSelection(const std::vector<Tag>& adding, const std::vector<Tag>& removing, bool replacing) override;
    // Dragged tags are nested under the target (top level without one);
    // files are imported (with the target, or its counterpart for a delete
    // operation); fonts get the target (its counterpart for a delete).
    bool performDrop(const SidebarDrop& drop, const std::optional<Tag>& target, DragOperation operation) override;
    std::shared_ptr<SidebarCoordinatorDelegate> coordinatorDelegate() const override { return delegate_.lock(); }

    // --- Selection

    // Stores exactly the given tags (an empty list included), has the
    // controller show them and tells the delegate the list as given.
    void select(const std::vector<Tag>& tags) override;

    // --- Rebuilds

    // Marks both builders stale (and forgets their nodes when resetCache),
    // then posts a reload of the controller to the main queue.
    virtual void scheduleRebuild(bool resetCache);
    // --- The first tree of a large library, which the view controller
    // fills in steps from the main loop, its reads done off the main thread

    // How many tags the library holds, the program's own among them: one
    // count, no row read.
    std::size_t storedTagCount();
    // updateTree() without the user's tags: marks the builder built and
    // builds its groups (TagTreeBuilder::buildGroups); the user's tags follow.
    void updateGroups(TagTreeBuilder& builder);
    // The user's tags as updateTree() reads them, in the tree's order
    // (TagTreeBuilder::treeOrder), read and ordered on a worker of the
    // global queue through a database instance of its own. `read` runs on
    // the main queue with them, or with none when the read failed (logged).
    using TreeTags = std::shared_ptr<const std::vector<ManagedTag>>;
    void readTreeTags(std::function<void(TreeTags)> read);
    // Where the placement of those tags looks up their parents: the
    // library's instance of the main thread.
    Database& database();

    // fontBook when the system's fonts are imported, manual when there are
    // manually imported fonts, then the linked folders: "//Adobe" and
    // "//Google" first, the others by name in a file manager's order.
    virtual std::vector<Tag> updateSourceTags();

    // --- Drag feedback

    // The tags every one of the fonts carries (without the quick collection
    // and the two activation tags), plus all; the loaded tag cells follow.
    // No fonts change nothing.
    virtual void updateDragFeedback(const FontKeys& fonts);
    virtual void endDragFeedback();
    // The shared tags of the fonts as updateDragFeedback computes them.
    std::unordered_set<Tag> sharedTags(const FontKeys& fonts);
    // The highlight of a cell showing `tag` under the given highlights.
    static TagHighlight highlight(const Tag& tag, const std::unordered_set<Tag>& highlights);

    // --- The tags menu

    struct TagsMenuSource {
        // The root of the menu's tree, built when a rebuild was scheduled since the last menu.
        std::shared_ptr<TagTree> root;
        // The pinned user tags, as custom tags.
        std::vector<Tag> pinnedTags;
    };
    virtual TagsMenuSource tagsMenu();

    // --- Tag operations

    // The custom tag of the stored name (which the store may have cleaned);
    // none when the store refuses it.
    std::optional<Tag> createTag(const std::string& name) override;
    // False (with a warning) when the tag has no stored tag or the store
    // refuses the name. A selected tag is selected again under its new name.
    bool rename(const Tag& tag, const std::string& newName);
    bool rename(const Tag& tag, const std::string& newName, std::string& refusal) override;
    // A drop named on the new-tag area: the fonts get the tag, files are
    // imported (with the tag when there is one).
    void performDrop(const DroppedItems& items, const std::optional<Tag>& tag, DragOperation operation) override;
    // Asks for confirmation on the sidebar's window, takes the tags out of
    // the selection, then removes them.
    void remove(const std::vector<Tag>& tags) override;
    void clear(const Tag& tag) override;
    // Adds "#" + id to the preference "hiddenTags", or removes every copy of it.
    void toggleHidden(const Tag& tag) override;
    void refresh(const Tag& tag) override;

    // --- The commands that leave the sidebar (SidebarAppCommands)
    void activate(const std::vector<Tag>& tags, bool temporary) override;
    void deactivate(const std::vector<Tag>& tags) override;
    void exportFonts(const Tag& tag) override;
    void backupTag(const Tag& tag) override;
    void addFilterTokens(const std::vector<Tag>& tags) override;
    void revealDirectory(const Tag& tag) override;
    void importDirectory() override;
    void relocate(const Tag& tag) override;
    void toggleQuickCollection() override;

    // --- The menus' tag tree
    std::vector<Tag> pinnedTags() override;
    void updateMenuTree() override;
    bool insertUpdateMarker(const std::string& marker) override;
    std::shared_ptr<TagTree> menuTreeRoot() override;
    std::vector<Tag> topTags() override;

    // The counterpart of a tag: the inner tag of an inverse, else its inverse.
    static Tag counterpart(const Tag& tag);

protected:
    SidebarCoordinator(std::shared_ptr<MainStorage> storage, std::shared_ptr<TagStorage> tagStorage,
                       std::shared_ptr<SidebarFontActions> fontActions,
                       std::weak_ptr<SidebarCoordinatorDelegate> delegate);
    // Subscribes as make() says; called once the object is owned by a shared pointer.
    void subscribe();

private:
    // Why the store refused a rename, as the user reads it.
    std::string renameRefusal(TagRepo::RenameError code, const Tag& tag, const std::string& newName);

    struct Subscriptions;

    std::vector<Tag> selectionList() const;

    std::weak_ptr<SidebarCoordinatorDelegate> delegate_;
    std::weak_ptr<SidebarAppCommands> appCommands_;
    std::shared_ptr<MainStorage> storage_;
    std::shared_ptr<TagStorage> tagStorage_;
    std::shared_ptr<SidebarFontActions> fontActions_;
    SidebarControlling* controller_ = nullptr;
    std::vector<Tag> appTags_;
    std::vector<Tag> sourceTags_;
    std::unique_ptr<TagTreeBuilder> treeBuilder_;
    std::unique_ptr<TagTreeBuilder> menuTreeBuilder_;
    std::unordered_set<Tag> selection_;
    std::unordered_set<Tag> highlights_;
    std::unique_ptr<Subscriptions> subscriptions_;
};

} // namespace glyphora
