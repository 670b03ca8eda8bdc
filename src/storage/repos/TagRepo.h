#pragma once
// The repository of tags: the user's tag tree (names are paths, "Work/Clients"
// is the parent of "Work/Clients/Acme"), tags imported from other
// collections, and the program's own tags (activation, linked folders). It
// finds, lists, observes, creates, imports, renames, pins and removes them.
// Tag names are not unique in the store: every lookup by name takes the first
// match. A user's name is only ever a bound value of a query.
//
// It belongs to the thread of its database instance. Each write operation is
// one write transaction; the removal steps remove(), removeFolder() and
// deleteRecursively() run inside the caller's.

#include "foundation/StorePredicate.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedDirectory.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/live/DatabaseNotifier.h"
#include "storage/SanitizedTag.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace glyphora {

class Database;

class TagRepo {
public:
    enum class RenameError {
        invalidName, // the new name cleans up to nothing
        notAllowed,  // the tag is the program's
        duplicate,   // another tag has the new name, or would have one of the renamed descendants' names
    };
    enum class ImportError {
        tooManyTags, // the library would hold more than maxTags tags
    };

    // The bounds of a library's tags (ManagedTag): an import past maxTags is
    // refused whole.
    static constexpr std::size_t maxTags = ManagedTag::maxTags;
    static constexpr std::size_t maxStoredTags = ManagedTag::maxStoredTags;

    // A tag of another collection and the PostScript names of its fonts;
    // when known, one place per font: the id its record had and its file's
    // path where the tag was written.
    struct FontPlace {
        std::string id;
        std::string path;
    };
    struct TagDescriptor {
        TagDescriptor(std::string tag, std::vector<std::string> fonts, std::vector<FontPlace> places = {})
            : tag(std::move(tag)), fonts(std::move(fonts)), places(std::move(places))
        {
        }
        std::string tag;
        std::vector<std::string> fonts;
        std::vector<FontPlace> places;
    };
    // What an import did: the tags it restored, the fonts that carry one of
    // them, and the names that matched more than one font (each was tagged) or
    // none, sorted; and the keys of the fonts tagged, sorted, so that several
    // imports can be summed up without counting a font twice.
    struct ImportOutcome {
        std::size_t tags = 0;
        std::size_t fonts = 0;
        std::vector<std::string> several;
        std::vector<std::string> missing;
        std::vector<ObjectKey> taggedFonts;
    };

    // What one removal names: a stored tag by its name, or a source that is
    // only a filter over the stored fonts.
    struct RemovableTag {
        struct Named {
            std::string name;
        };
        struct Virtual {
            std::shared_ptr<const FontPredicatable> filter;
        };
        std::variant<Named, Virtual> value;

        static RemovableTag named(std::string name) { return {Named{std::move(name)}}; }
        static RemovableTag virtualSource(std::shared_ptr<const FontPredicatable> filter)
        {
            return {Virtual{std::move(filter)}};
        }
    };

    // This thread's instance of the default configuration; its open error passes on.
    TagRepo();
    explicit TagRepo(std::shared_ptr<Database> db);
    virtual ~TagRepo() = default;

    // This thread's instance of the configuration, or of the default one.
    static std::shared_ptr<Database> openDatabase(const std::optional<DatabaseConfiguration>& configuration);

    const std::shared_ptr<Database>& db() const { return db_; }

    // --- Queries

    // The first tag of exactly this name (case counts).
    virtual std::optional<ManagedTag> tag(const std::string& name);
    // Every tag, by name when sorted, else in the database's order.
    virtual std::shared_ptr<LiveResults<ManagedTag>> allTags(bool sorted);
    virtual std::shared_ptr<LiveResults<ManagedTag>> userTags();
    // The user's pinned tags, by name.
    virtual std::shared_ptr<LiveResults<ManagedTag>> pinnedTags();
    // The user's tags, by name.
    virtual std::shared_ptr<LiveResults<ManagedTag>> sortedUserTags();
    // The user's tags, by name, for observers on the main thread.
    virtual std::shared_ptr<DatabaseNotifier> userTagResults();
    // The fonts that the filter selects, for observers on the main thread.
    virtual std::shared_ptr<DatabaseNotifier> fontResults(const FontPredicatable& filter);
    // True when no stored font matches the filter.
    virtual bool isEmpty(const FontPredicatable& filter);
    // The tag's children in the database's order; with recursive, each child
    // followed at once by all of its own descendants. Never the tag itself.
    virtual std::vector<ManagedTag> descendants(const ManagedTag& tag, bool recursive);

    // --- Writes, each in one write transaction

    // The tags of the names in the order given, found or made with their
    // missing ancestors. When all exist, nothing is committed.
    virtual std::vector<ManagedTag> create(const std::vector<SanitizedTag>& values);
    // Each descriptor's tag becomes a user tag (made when missing) carried by
    // the fonts it names; a font gets a tag once. A name with a place is the
    // font of that record id, else the fonts of that name in that file, else
    // every font of that name; an empty name is never matched by name. A tag
    // that cleans up to nothing is logged and skipped.
    // Throws Error<ImportError>::tooManyTags, before anything is written,
    // when the library would hold more than maxTags tags.
    virtual ImportOutcome import(const std::vector<TagDescriptor>& tagDescriptors);
    // import() inside the caller's write transaction, without the check of
    // the number of tags: the caller runs checkImportFits() first.
    virtual ImportOutcome importStep(const std::vector<TagDescriptor>& tagDescriptors);
    // How many tags the library would hold once the descriptors are imported
    // (their tags and the missing ancestors of each), after
    // removeAllUserTagsStep() when `removingUserTags`; the count stops at
    // maxTags + 1. One read of every stored tag's name.
    std::size_t tagCountAfterImport(const std::vector<TagDescriptor>& tagDescriptors, bool removingUserTags);
    // Throws Error<ImportError>::tooManyTags when that count is past maxTags
    // and the descriptors bring a tag that the library lacks.
    void checkImportFits(const std::vector<TagDescriptor>& tagDescriptors, bool removingUserTags);
    // Renames a user's tag and its descendants to a name in free text; returns
    // the cleaned name. Throws Error<RenameError>.
    virtual std::string rename(const ManagedTag& tag, const std::string& newName);
    // Renames the tag and its descendants, and gives it the parent of the new
    // name (made when missing). Throws Error<RenameError>::duplicate, before
    // anything is written, when another tag has the new name or a name that
    // one of the renamed descendants would take.
    virtual void rename(const ManagedTag& tag, const SanitizedTag& newName);
    // Flips the tag's pin; a deleted tag is left alone.
    virtual void togglePinned(const ManagedTag& tag);

    // --- Removal. The results are the ids of the fonts that left the library,
    // for the caller to announce.

    // Deletes every user tag; fonts and the program's tags stay.
    virtual void removeAllUserTags();
    // removeAllUserTags() inside the caller's write transaction.
    virtual void removeAllUserTagsStep();
    // remove(value) for each value in order, in one write transaction.
    virtual std::vector<std::string> remove(const std::vector<RemovableTag>& tags);
    // Inside the caller's write transaction. A user's tag goes with its
    // subtree and no font; a linked folder's tag goes with the folder (see
    // removeFolder); a filter source deletes the fonts it selects. The
    // program's other tags and unknown names are logged and left.
    virtual std::vector<std::string> remove(const RemovableTag& value);
    // Inside the caller's write transaction: deletes the folder's fonts that
    // neither the user imported one by one nor another linked folder holds,
    // then the files and families no font uses any more, then the tag, the
    // folder's bookmark and the folder record.
    virtual std::vector<std::string> removeFolder(const ManagedDirectory& directory, const ManagedTag& tag);
    // Inside the caller's write transaction: the tag and its whole subtree,
    // leaves first; fonts only lose the tags.
    virtual void deleteRecursively(const ManagedTag& tag);

private:
    void collectDescendants(ObjectKey tag, bool recursive, std::vector<ManagedTag>& into,
                            std::vector<ObjectKey>& visited);
    std::vector<std::string> deleteFonts(const StorePredicate& predicate);

    std::shared_ptr<Database> db_;
};

} // namespace glyphora
