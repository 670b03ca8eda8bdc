#include "storage/repos/BookmarkRepo.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/UUID.h"
#include "storage/Database.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

std::vector<PredicateScalar> scalars(const std::vector<std::string>& texts) { return {texts.begin(), texts.end()}; }

// Runs the write, which returns the ids of the fonts it removed; once it has
// committed, announces them and reports success. A failed write reports its
// error and announces nothing.
template <typename F>
void writeAndAnnounce(const BookmarkStoring::Completion& completion, F&& write)
{
    std::vector<std::string> removed;
    try {
        removed = write();
    } catch (...) {
        completion(std::current_exception());
        return;
    }
    try {
        BookmarkRelationManager::announceRemovedFonts(removed);
    } catch (const std::exception& error) {
        // The change is committed: an observer's failure does not undo it.
        Logger::error({"An observer of removed fonts failed", error.what()});
    }
    completion(success());
}

} // namespace

StorePredicate BookmarkRepo::flag(const char* name, bool value)
{
    return StorePredicate::compare(name, StorePredicate::Operator::equal, value);
}

BookmarkRepo::BookmarkRepo(std::shared_ptr<BookmarkRelationManager> relationManager,
                           std::optional<DatabaseConfiguration> dbConfig)
    : relationManager_(std::move(relationManager)), dbConfig_(std::move(dbConfig)),
      pathPredicate_(StorePredicate::compare("path", Op::equal, PredicateVariable{"path"})),
      dirPredicate_(flag("isDirectory", true) && flag("isImported", true)),
      implicitPredicate_(flag("isDirectory", false) && flag("isExplicit", false)),
      explicitPredicate_(flag("isDirectory", false) && flag("isExplicit", true))
{
}

std::shared_ptr<Database> BookmarkRepo::open() { return TagRepo::openDatabase(dbConfig_); }

std::int64_t BookmarkRepo::count()
{
    try {
        return open()->count<ManagedBookmark>();
    } catch (...) {
        return 0;
    }
}

std::vector<ManagedBookmark> BookmarkRepo::allBookmarks() { return open()->objects<ManagedBookmark>(); }

std::vector<ManagedBookmark> BookmarkRepo::bookmarks(StorableBookmarkType type)
{
    StorePredicate predicate;
    switch (type) {
    case StorableBookmarkType::importedDirectory: predicate = dirPredicate_; break;
    case StorableBookmarkType::implicitlyImportedFile: predicate = implicitPredicate_; break;
    case StorableBookmarkType::explicitlyImportedFile: predicate = explicitPredicate_; break;
    case StorableBookmarkType::scriptingDirectory:
        predicate = flag("isDirectory", true) && flag("isImported", false);
        break;
    }
    return open()->objects<ManagedBookmark>({predicate});
}

std::shared_ptr<LiveResults<ManagedBookmark>> BookmarkRepo::fileBookmarks()
{
    return LiveResults<ManagedBookmark>::make(open(), {flag("isDirectory", false)});
}

std::optional<ManagedBookmark> BookmarkRepo::bookmark(const std::filesystem::path& url)
{
    return open()->first<ManagedBookmark>({pathPredicate_.substituting({{"path", ManagedBookmark::pathOf(url)}})});
}

std::optional<ManagedBookmark> BookmarkRepo::bookmark(Link<ManagedBookmark> link)
{
    if (!link)
        return std::nullopt;
    return open()->object<ManagedBookmark>(link);
}

std::shared_ptr<LiveResults<ManagedBookmark>> BookmarkRepo::bookmarksUnder(const std::string& prefix)
{
    return LiveResults<ManagedBookmark>::make(open(), {StorePredicate::compare("path", Op::beginsWith, prefix)});
}

std::vector<ManagedBookmark> BookmarkRepo::bookmarks(const std::vector<std::string>& ids)
{
    auto db = open();
    std::vector<ManagedBookmark> found;
    for (const auto& id : ids)
        if (auto stored = db->objectForPrimaryKey<ManagedBookmark>(id))
            found.push_back(std::move(*stored));
    return found;
}

std::shared_ptr<LiveResults<ManagedBookmark>> BookmarkRepo::importedFilesNeedingMigration(std::int64_t below)
{
    return LiveResults<ManagedBookmark>::make(
        open(), {flag("isDirectory", false) && flag("isImported", true) &&
                 StorePredicate::compare("migration", Op::less, below)});
}

ManagedBookmark BookmarkRepo::makeBookmark(const std::filesystem::path& url, const Bytes& data,
                                           StorableBookmarkType type, BookmarkScope scope,
                                           const std::optional<std::string>& id)
{
    ManagedBookmark bookmark;
    bookmark.id = id ? *id : UUID().uuidString();
    bookmark.path = ManagedBookmark::pathOf(url);
    bookmark.data = data;
    bookmark.setStorableType(type);
    bookmark.setScope(scope);
    return bookmark;
}

void BookmarkRepo::save(const std::vector<ManagedBookmark>& bookmarks, const Completion& completion)
{
    guardedWrite(bookmarks, {}, {}, true, completion);
}

void BookmarkRepo::remove(const std::vector<ManagedBookmark>& bookmarks, bool markMissing,
                          const Completion& completion)
{
    guardedWrite({}, bookmarks, {}, markMissing, completion);
}

void BookmarkRepo::save(const std::vector<BookmarkUpdate>& updates, const std::vector<ManagedBookmark>& removing,
                        bool markMissing, const Completion& completion)
{
    guardedWrite({}, removing, updates, markMissing, completion);
}

void BookmarkRepo::remove(const std::vector<std::string>& ids, bool markMissing, const Completion& completion)
{
    writeAndAnnounce(completion, [&] {
        auto db = open();
        std::vector<std::string> removed;
        db->write([&] {
            db->removeAll<ManagedBookmark>(StorePredicate::compare("id", Op::in, scalars(ids)));
            removed = relationManager_->removeOrphans(markMissing, db);
        });
        return removed;
    });
}

void BookmarkRepo::guardedWrite(const std::vector<ManagedBookmark>& adding,
                                const std::vector<ManagedBookmark>& removing,
                                const std::vector<BookmarkUpdate>& updates, bool markMissing,
                                const Completion& completion)
{
    if (adding.empty() && removing.empty() && updates.empty()) {
        completion(success());
        return;
    }
    writeAndAnnounce(completion, [&] {
        auto db = open();
        if (db->isInWriteTransaction())
            raise(RecursiveWriteError::recursiveWrite, "a bookmark write was asked for inside a write transaction");
        std::vector<std::string> removed;
        db->write([&] {
            db->remove<ManagedBookmark>(keysOf(removing));

            removed = relationManager_->removeOrphans(markMissing, db);

            for (auto bookmark : adding)
                db->addOrUpdate(bookmark);

            std::vector<ManagedBookmark> moved;
            for (const auto& update : updates) {
                auto stored = db->object<ManagedBookmark>(update.bookmark.key);
                if (!stored)
                    continue; // deleted meanwhile, or in this very write
                stored->path = update.newPath;
                stored->data = update.newData;
                db->update(*stored);
                moved.push_back(std::move(*stored));
            }
            relationManager_->renewFolderTags(moved, db);
        });
        return removed;
    });
}

} // namespace glyphora
