#include "storage/migrations/BookmarkMigrator.h"

#include "foundation/Error.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/repos/BookmarkRepo.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/repos/TagRepo.h"

#include <exception>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

// Files that older versions imported from the system's own font folder; the
// prefix is compared exactly, letter case included.
constexpr std::string_view systemPrefix = "/System/";

} // namespace

BookmarkMigrator::BookmarkMigrator(DatabaseConfiguration config) : config_(std::move(config)) {}

void BookmarkMigrator::update(const ManagedBookmark& bookmark, const std::string& path, const Bytes& data,
                              StorableBookmarkType type, BookmarkScope scope)
{
    auto db = TagRepo::openDatabase(config_);
    db->write([&] {
        db->modify<ManagedBookmark>(bookmark.key, [&](ManagedBookmark& stored) {
            stored.path = path;
            stored.data = data;
            stored.setStorableType(type);
            stored.setScope(scope);
        });
    });
}

void BookmarkMigrator::replace(const std::vector<std::pair<ManagedBookmark, ManagedBookmark>>& pairs)
{
    auto db = TagRepo::openDatabase(config_);
    db->write([&] {
        for (const auto& [target, given] : pairs) {
            // The source as stored now, when it is.
            const ManagedBookmark source = db->object<ManagedBookmark>(given.key).value_or(given);
            db->modify<ManagedBookmark>(target.key, [&](ManagedBookmark& stored) {
                stored.path = source.path;
                stored.data = source.data;
                if (auto type = source.storableType())
                    stored.setStorableType(*type);
                stored.isWritable = source.isExplicit && source.isWritable;
            });
        }
    });
}

void BookmarkMigrator::resetContainers()
{
    auto db = TagRepo::openDatabase(config_);
    db->write([&] {
        const auto keys = db->keys<ManagedBookmark>(
            {BookmarkRepo::flag("isImported", true) && BookmarkRepo::flag("isDirectory", false) &&
             BookmarkRepo::flag("isContainer", true) &&
             StorePredicate::compare("fonts.@count", Op::less, std::int64_t{2})});
        for (ObjectKey key : keys)
            db->modify<ManagedBookmark>(key, [](ManagedBookmark& stored) { stored.isContainer = false; });
    });
}

std::vector<std::string> BookmarkMigrator::removeSystemFonts(std::int64_t below)
{
    auto relationManager = std::make_shared<BookmarkRelationManager>();
    BookmarkRepo repo(relationManager, config_);
    auto db = TagRepo::openDatabase(config_);

    std::vector<ManagedBookmark> kept;
    std::vector<std::string> lines;
    for (auto& bookmark : repo.importedFilesNeedingMigration(below)->objects()) {
        if (bookmark.path.rfind(systemPrefix, 0) != 0)
            continue;
        std::string line = bookmark.path + " - ";
        bool first = true;
        for (const auto& font : db->backLinks(ManagedBookmark::fonts, bookmark.key)) {
            line += (first ? "" : ", ") + font.name;
            first = false;
        }
        lines.push_back(std::move(line));
        kept.push_back(std::move(bookmark));
    }
    if (kept.empty())
        return {};

    if (db->isInWriteTransaction())
        raise(BookmarkRepo::RecursiveWriteError::recursiveWrite,
              "unmigrated system fonts cannot be removed inside a write transaction");
    std::exception_ptr failure;
    repo.remove(kept, true, [&](const Result<Void>& result) {
        if (!isSuccess(result))
            failure = std::get<std::exception_ptr>(result);
    });
    if (failure)
        std::rethrow_exception(failure);
    return lines;
}

} // namespace glyphora
