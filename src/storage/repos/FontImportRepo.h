#pragma once
// Writes the outcome of one import run into the library, in one write
// transaction: the faces of files new to the library with their families,
// tags, features, languages and axes; the user data of faces that left the
// library and now return; the refreshed faces of files read again, with the
// faces a file no longer holds taken out; and tags for files already in the
// library. One repository serves one run, on the thread of the run; the
// caches of the records it finds live as long as it does.
//
// The write is a small part of an import: what the faces of a batch look up
// by name (their files' bookmarks, missing-font records, families) is looked
// up for the whole batch in one statement per class, the records met again
// come from caches that hold for the write, and the list elements of all new
// faces are appended together, a few statements for hundreds of faces.

#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/StorableFont.h"
#include "storage/StorableFontRelations.h"
#include "storage/StorableFontUpdate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace glyphora {

class Database;
class DirFinder;
class FeatureRepo;
class LanguageRepo;
class MissingRepo;
class TagCreator;
class TagRepo;
class VariationRepo;

class FontImportRepo {
public:
    struct StoreResult {
        // The faces of new files, stored, in the order of the files and of their faces.
        std::vector<ManagedFont> stored;
        // The faces of files read again (every face a collection file had before).
        std::vector<std::string> updated;
        // New files skipped because no linked folder contains them.
        std::int64_t unlinkedCount = 0;
    };
    // A file already in the library and the tags its faces receive.
    using Retag = std::pair<ManagedBookmark, std::vector<SanitizedTag>>;

    // This thread's instance of the default configuration; its open error passes on.
    FontImportRepo();
    explicit FontImportRepo(std::shared_ptr<Database> db);
    ~FontImportRepo();
    FontImportRepo(const FontImportRepo&) = delete;
    FontImportRepo& operator=(const FontImportRepo&) = delete;

    const std::shared_ptr<Database>& db() const { return db_; }

    // Stores one run in one write transaction that notifies every observer:
    // new files (every new face also gets `tags`), re-read files, and files
    // that only receive tags (`retags`, without folder tags when
    // `skipsFolderTags`). `migration` is written into the bookmark of every
    // new and re-read file. The `emptied` tags first lose all their fonts in
    // the same transaction (the "Last Import" collection is refilled so, and a
    // failed store leaves it as it was). Throws only what the database throws;
    // a failure leaves the library as it was.
    StoreResult store(std::vector<StorableFont> fonts, const std::vector<ManagedTag>& tags,
                      const std::vector<StorableFontUpdate>& updates, const std::vector<Retag>& retags,
                      bool skipsFolderTags, std::int64_t migration, const std::vector<ManagedTag>& emptied = {});

    // Stores one batch of new files inside the write of store().
    using BatchSink = std::function<void(std::vector<StorableFont>)>;
    // Hands the new files to the sink in batches, in their order; called once,
    // inside the write, on the thread of the write.
    using BatchSource = std::function<void(const BatchSink&)>;
    // The same, with the new files coming in batches while the write is open,
    // so that the files can still be read while the first ones are stored.
    // The `emptied` tags lose their fonts when the first batch comes, and
    // only then. An exception from the source rolls the whole write back and
    // is passed on.
    StoreResult store(const BatchSource& fonts, const std::vector<ManagedTag>& tags,
                      const std::vector<StorableFontUpdate>& updates, const std::vector<Retag>& retags,
                      bool skipsFolderTags, std::int64_t migration, const std::vector<ManagedTag>& emptied = {});

    // --- The steps of store(); each runs inside its write transaction.

    // Gives the face its family (the missing record's custom family, else the
    // family of the relations when it has none), stores or updates it, and
    // appends the tags it lacks (the relations' tags, then `extraTags`, then the
    // missing record's), its features, languages and axes. The missing record,
    // whose user data now lives on the face, is deleted.
    void applyRelations(const StorableFontRelations& relations, ManagedFont& font,
                        const std::optional<ManagedMissing>& missing, const std::vector<ManagedTag>& extraTags);
    // The family of the name, created when absent. Its localized name narrows
    // to the common beginning of the localized names of its faces.
    ManagedFamily family(const std::string& name, const std::optional<std::string>& localizedName);
    // The family of the name, created when absent, marked custom.
    ManagedFamily customFamily(const std::string& name);
    // Refreshes the faces of re-read files; the ids that go into `updated`.
    // Faces a file no longer holds are removed with the orphans of the
    // library; "didRemovedFonts" announces them once store() has committed.
    std::vector<std::string> update(const std::vector<StorableFontUpdate>& updates, std::int64_t migration);
    // Refreshes one stored face from what was read now; it keeps its tags and family.
    void update(ManagedFont& font, const StorableFontUpdate::Instance& instance);
    // Gives the faces of each file the tags, after the tags of the linked
    // folders containing it when `withFolderTags`. A face never gets a tag twice.
    void attachTags(const std::vector<Retag>& retags, bool withFolderTags);

private:
    // The folder finder, tag creator and record repositories, with empty caches.
    void makeHelpers();
    // The missing record of a new face: by its "//" key, else by its "/" key.
    std::optional<ManagedMissing> missingRecord(const ManagedFont& font);
    // Looks up, in one statement per class, what the faces of the files will
    // look up one by one: which bookmarks and missing records are stored, and
    // the stored families of their family names.
    void prefetch(std::span<StorableFont> files);
    // The family of the name from the write's cache, or looked up.
    std::optional<ManagedFamily> storedFamily(const std::string& name);
    void rememberFamily(const ManagedFamily& family);
    // Appends to the face's tag list each tag it does not hold yet; `held` follows.
    void appendLacking(ObjectKey font, std::vector<ObjectKey>& held, const std::vector<ObjectKey>& tags);
    // Stores new files with their faces; the results go into `result`.
    void storeNew(std::span<StorableFont> files, const std::vector<ManagedTag>& tags, std::int64_t migration,
                  StoreResult& result);
    // The list elements of new faces, appended together once enough of them
    // wait, and before anything else of the write runs: nothing reads those
    // lists before. A few large statements cost much less than one set per
    // batch of files.
    struct PendingLists {
        // Declared so that the type is default-constructible already inside
        // this class: clang decides that for std::optional<PendingLists> before
        // it has read the member initialisers, and then refuses emplace().
        PendingLists() {}
        std::vector<Database::ListAppend> tags, features, languages, variationAxes;
        std::size_t elementCount = 0;
    };
    static constexpr std::size_t pendingElementLimit = 4096;
    void appendPending();
    // The keys of the records of names (language codes, feature keys) that
    // the write under way found or made, while no record of the class has
    // been deleted since (mark, the write's deletion mark).
    struct NamedKeys {
        std::unordered_map<std::string, ObjectKey> keys;
        std::uint64_t mark = 0;
    };
    // The keys of the records of the names, each name once, made by `add`
    // where none is stored: as the record repositories order them, the keys
    // of the records made now first, then those of the stored ones, each
    // group in the order of the names. Only names met for the first time in
    // the write are looked up, together in one statement.
    template <StoredClass T, typename Add>
    std::vector<ObjectKey> namedKeys(NamedKeys& known, const std::vector<std::string>& names, Add&& add);

    std::shared_ptr<Database> db_;
    std::optional<PendingLists> pending_; // while a batch of new faces is stored
    std::unique_ptr<DirFinder> dirFinder_;
    std::unique_ptr<TagRepo> tagRepo_;
    std::unique_ptr<TagCreator> tagCreator_;
    std::unique_ptr<LanguageRepo> languageRepo_;
    std::unique_ptr<FeatureRepo> featureRepo_;
    std::unique_ptr<VariationRepo> variationRepo_;
    std::unique_ptr<MissingRepo> missingRepo_;
    // The faces removed by the transaction under way, announced after its commit.
    std::optional<std::vector<std::string>> removedFontIds_;
    // For the batch under way: the primary keys of the stored bookmarks and
    // missing records among those its faces ask for.
    std::unordered_set<std::string> storedBookmarkIds_, storedMissingKeys_;
    // The families found or made in the write under way, by name, while no
    // family has been deleted since (familiesMark_, the write's deletion mark).
    std::unordered_map<std::string, ManagedFamily> families_;
    std::uint64_t familiesMark_ = 0;
    NamedKeys languageKeys_, featureKeys_;
};

} // namespace glyphora
