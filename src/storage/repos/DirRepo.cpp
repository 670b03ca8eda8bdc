#include "storage/repos/DirRepo.h"

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"
#include "storage/repos/TagCreator.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

const std::vector<SortDescriptor> byTagName{{"tag.name", true}};

} // namespace

DirRepo::DirRepo() : DirRepo(Database::open()) {}

DirRepo::DirRepo(std::shared_ptr<Database> db)
    : db_(std::move(db)),
      pathPredicate_(StorePredicate::compare("bookmark.path", Op::equal, PredicateVariable{"path"}))
{
}

std::optional<ManagedDirectory> DirRepo::directory(const std::filesystem::path& url)
{
    return db_->first<ManagedDirectory>({pathPredicate_.substituting({{"path", ManagedBookmark::pathOf(url)}})});
}

std::optional<ManagedDirectory> DirRepo::directoryTagNamed(const std::string& tagName)
{
    return db_->first<ManagedDirectory>({StorePredicate::compare("tag.name", Op::equal, tagName)});
}

std::shared_ptr<LiveResults<ManagedDirectory>> DirRepo::allDirectories(bool sorted)
{
    return LiveResults<ManagedDirectory>::make(db_, {{}, sorted ? byTagName : std::vector<SortDescriptor>{}});
}

std::shared_ptr<DatabaseNotifier> DirRepo::directoryNotifier()
{
    return std::make_shared<DatabaseNotifier>(allDirectories(true));
}

DirRepo::StoreResult DirRepo::store(const std::vector<StorableDir>& dirs)
{
    StoreResult result;
    if (dirs.empty())
        return result;
    try {
        db_->write([&] {
            TagRepo tags(db_);
            TagCreator creator(tags);
            for (const auto& dir : dirs) {
                const std::filesystem::path url = dir.bm.url();
                if (auto existing = directory(url)) {
                    if (existing->bookmark) {
                        db_->modify<ManagedBookmark>(*existing->bookmark, [&](ManagedBookmark& stored) {
                            stored.path = dir.bm.path;
                            stored.data = dir.bm.data;
                            if (auto type = dir.bm.storableType())
                                stored.setStorableType(*type);
                            stored.isWritable = dir.bm.isExplicit && dir.bm.isWritable;
                        });
                    }
                    result.stored.emplace_back(url, *existing);
                    continue;
                }
                if (creator.hasTag(dir.tag)) {
                    result.failed.emplace_back(
                        url, std::make_exception_ptr(Error<StoreError>(StoreError::nameExists, dir.tag.name)));
                    continue;
                }
                const ManagedTag tag = creator.tag(dir.tag);
                ManagedBookmark bookmark = dir.bm;
                if (bookmark.key == 0 || !db_->isValid<ManagedBookmark>(bookmark.key))
                    db_->add(bookmark);
                ManagedDirectory record(bookmark.key, tag.key, dir.opts);
                db_->add(record);
                result.stored.emplace_back(url, record);
            }
        });
    } catch (...) {
        const auto error = std::current_exception();
        result.stored.clear();
        result.failed.clear();
        for (const auto& dir : dirs)
            result.failed.emplace_back(dir.bm.url(), error);
    }
    return result;
}

} // namespace glyphora
