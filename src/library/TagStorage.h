#pragma once
// The library model's access to the stored tags: finds the stored tag of a
// Tag (and keeps it in a cache), lists what the sidebar and the tag menus
// offer, creates tags, the program's own tags and the style tags, imports and
// exports tags with their fonts, renames the user's tags and, at quit, saves
// or empties the quick collection. Every write goes through the tag, folder
// and attachment repositories, each in one write transaction.
//
// A TagStorage belongs to the thread (or serial queue) whose database
// instance its repositories use, and all of its operations run there. Other
// threads receive Tag values, ids or names, never its stored objects.

#include "library/Tag.h"
#include "library/TagDescriptor.h"
#include "storage/repos/DirRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/live/DatabaseNotifier.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class SystemFontCollections;

class TagStorage {
public:
    enum class TagError {
        couldNotCreate, // the tag (its id is the message) has no stored form, or none came back
        couldNotFind,   // the tag (its id is the message) has no stored counterpart
    };

    // Both repositories opened on the calling thread, over one database
    // instance; the named collections come from the desktop unless given.
    TagStorage(std::shared_ptr<TagRepo> repo, std::shared_ptr<DirRepo> dirRepo,
               std::shared_ptr<const SystemFontCollections> systemCollections = nullptr);
    virtual ~TagStorage() = default;
    TagStorage(const TagStorage&) = delete;
    TagStorage& operator=(const TagStorage&) = delete;

    const std::shared_ptr<TagRepo>& repo() const { return repo_; }
    const std::shared_ptr<DirRepo>& dirRepo() const { return dirRepo_; }

    // --- Live lists, made on first use and kept; their notifiers deliver on the main queue.

    // The user's tags, by name.
    virtual std::shared_ptr<DatabaseNotifier> tagNotifier();
    // Every linked folder, by the name of its tag.
    virtual std::shared_ptr<DatabaseNotifier> directoryNotifier();
    // The fonts imported one by one.
    virtual std::shared_ptr<DatabaseNotifier> manualImportsNotifier();
    virtual std::shared_ptr<LiveResults<ManagedTag>> managedUserTags();
    virtual std::shared_ptr<LiveResults<ManagedDirectory>> managedDirectories();

    // --- Reads; they never fail

    // The stored tag named by the tag's id; none for `all` and `tagged`,
    // which only a query selects. Repeated lookups come from the cache.
    virtual std::optional<ManagedTag> getManagedTag(const Tag& tag);
    // One directory tag per linked folder that has a tag, by tag name.
    virtual std::vector<Tag> getDirectoryTags();
    // One custom tag per stored tag of the user's (style tags among them), by name.
    virtual std::vector<Tag> getUserTags();
    // The nine built-in tags (quickCollection, tagged, active, tempActive,
    // system, user, recent, fontBook, manual), then the folder tags, then the
    // user's tags.
    virtual std::vector<Tag> getAllTags();
    // One custom tag per pinned tag of the user's, by name.
    virtual std::vector<Tag> getPinnedTags();
    // Whether the stored font belongs to the tag: through its stored
    // counterpart when there is one, else by the tag's predicate.
    virtual bool font(const ManagedFont& font, const Tag& tag);
    // Descriptors of the given tags for a backup (every stored tag when the
    // list is empty), leaving out tags the user may not apply. The active
    // tag lists the fonts the user activated: system fonts found on (their
    // activation date is the system's) are always on and are left out.
    virtual std::vector<TagDescriptor> tagDescriptors(const std::vector<Tag>& tags);

    // --- Writes

    // The tag's stored counterpart, found or made. Throws
    // Error<TagError>::couldNotCreate for a tag that a query selects (all,
    // tagged, system, user, fontBook, manual, inverses) or whose name cleans
    // up to nothing; the repository's errors pass on.
    virtual ManagedTag create(const Tag& tag);
    // Throws Error<TagRepo::ImportError>::tooManyTags when importing the
    // descriptors (after deleting every user tag when asked) would take the
    // library past TagRepo::maxTags tags; reads only.
    void checkTagDescriptorsFit(const std::vector<TagDescriptor>& descriptors, bool removeExisting);
    // Stores the user's tags among the descriptors with their fonts; the
    // program's tags are left out.
    virtual void importTagDescriptors(const std::vector<TagDescriptor>& descriptors);
    // The same, after deleting every user tag first when asked, all in one
    // write transaction: a failure leaves the stored tags as they were. Both
    // throw Error<TagRepo::ImportError>::tooManyTags, before anything is
    // written, when the library would hold more than TagRepo::maxTags tags.
    virtual void replaceTagDescriptors(const std::vector<TagDescriptor>& descriptors, bool removeExisting);
    // The same inside the caller's write transaction on repo()'s database.
    // Returns what the import of the descriptors did.
    TagRepo::ImportOutcome replaceTagDescriptorsStep(const std::vector<TagDescriptor>& descriptors,
                                                     bool removeExisting);
    // Renames a user's tag and its descendants; returns the custom tag of the
    // name stored. The repository's errors pass on.
    virtual Tag rename(const ManagedTag& tag, const std::string& newName);
    // Applies the preference "restoreQuickCollection" to the quick collection,
    // in one write transaction: either every change is stored or none.
    virtual void saveQuickCollection();
    // The program's four stored tags (quick collection, active, temporarily
    // active, last import); failures are logged.
    virtual void createDefaultAppTags();
    // The six style tags; failures are logged.
    virtual void createDefaultStyleTags();
    // The desktop's named font collections as user tags (systemTagDescriptors);
    // failures are logged.
    virtual void syncSystemTags();

    // The stored form of a tag: none for tags that a query selects, and for a
    // user's tag whose name cleans up to nothing. The user's tags (style and
    // custom) are cleaned and owned by the user; the program's keep their id.
    static std::optional<SanitizedTag> storableTag(const Tag& tag);

private:
    std::shared_ptr<TagRepo> repo_;
    std::shared_ptr<DirRepo> dirRepo_;
    std::shared_ptr<const SystemFontCollections> systemCollections_;
    std::shared_ptr<DatabaseNotifier> tagNotifier_;
    std::shared_ptr<DatabaseNotifier> directoryNotifier_;
    std::shared_ptr<DatabaseNotifier> manualImportsNotifier_;
    std::shared_ptr<LiveResults<ManagedTag>> managedUserTags_;
    std::shared_ptr<LiveResults<ManagedDirectory>> managedDirectories_;
    std::unordered_map<Tag, ManagedTag> managedTagCache_;
};

} // namespace glyphora
