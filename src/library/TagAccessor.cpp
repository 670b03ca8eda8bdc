#include "library/TagAccessor.h"

#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"

#include <optional>

#include <unistd.h>

namespace glyphora {

namespace {

struct SharedAccessor {
    bool made = false;
    std::unique_ptr<TagAccessor> accessor;
};

SharedAccessor& sharedAccessor()
{
    static SharedAccessor shared;
    return shared;
}

} // namespace

TagAccessor::TagAccessor(std::shared_ptr<TagStorage> tagStorage) : tagStorage_(std::move(tagStorage)) {}

TagAccessor* TagAccessor::shared()
{
    SharedAccessor& shared = sharedAccessor();
    if (!shared.made) {
        shared.made = true;
        try {
            shared.accessor = std::make_unique<TagAccessor>(
                std::make_shared<TagStorage>(std::make_shared<TagRepo>(), std::make_shared<DirRepo>()));
        } catch (const std::exception& error) {
            Logger::error({"Could not open the library for folder access", error});
        }
    }
    return shared.accessor.get();
}

void TagAccessor::resetSharedForTesting()
{
    SharedAccessor& shared = sharedAccessor();
    shared.made = false;
    shared.accessor.reset();
}

bool TagAccessor::isReadable(const Tag& tag) const
{
    if (tag.kind() != Tag::Kind::directory)
        return false;
    auto managed = tagStorage_->getManagedTag(tag);
    if (!managed)
        return false;
    Database& database = *tagStorage_->repo()->db();
    auto directories = database.backLinks(ManagedTag::directory, managed->key);
    if (directories.empty())
        return false;
    auto bookmark = database.object(directories.front().bookmark);
    if (!bookmark)
        return false;
    return ::access(bookmark->path.c_str(), R_OK) == 0;
}

} // namespace glyphora
