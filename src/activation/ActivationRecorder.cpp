#include "activation/ActivationRecorder.h"

#include "activation/ActivationTags.h"
#include "storage/Database.h"
#include "storage/ManagedBookmark.h"
#include "storage/repos/TagRepo.h"

namespace glyphora {

ActivationRecorder::ActivationRecorder(std::optional<DatabaseConfiguration> configuration, ProtectedTest isProtected)
    : configuration_(std::move(configuration)), isProtected_(std::move(isProtected))
{
}

void ActivationRecorder::recordActivation(const std::vector<ManagedFont>& activated, const ActivationMeta& meta,
                                   const std::vector<ManagedFont>& cleared) const
{
    auto db = TagRepo::openDatabase(configuration_);
    ProtectedTest isProtected = isProtected_;
    std::weak_ptr<Database> weak = db;
    ActivationRepo repo(db, activationtags::active, activationtags::tempActive,
                        [weak, isProtected](const ManagedFont& font) {
                            auto database = weak.lock();
                            if (!isProtected || !database)
                                return true;
                            auto bookmark = database->object<ManagedBookmark>(font.bookmark);
                            return !bookmark || !isProtected(bookmark->path);
                        });
    repo.setActivated(activated, meta, cleared);
}

void ActivationRecorder::removeActivation(const std::vector<ManagedFont>& fonts) const
{
    recordActivation({}, ActivationMeta(false), fonts);
}

} // namespace glyphora
