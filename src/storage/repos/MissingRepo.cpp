#include "storage/repos/MissingRepo.h"

#include "storage/Database.h"
#include "storage/ManagedFamily.h"
#include "storage/ManagedTag.h"

#include <chrono>

namespace glyphora {

MissingRepo::MissingRepo() : db_(Database::open()) {}

MissingRepo::MissingRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::string MissingRepo::fontKey(const ManagedFont& font)
{
    if (font.digest2)
        return font.name + "//" + std::to_string(*font.digest2);
    return font.name + "/" + std::to_string(font.digest);
}

std::optional<MissingRepo::MissingFont> MissingRepo::missingRecord(const ManagedFont& font)
{
    std::vector<ObjectKey> userTags;
    for (const auto& tag : db_->listObjects(ManagedFont::tags, font.key))
        if (tag.isOwnedByUser)
            userTags.push_back(tag.key);

    std::optional<std::string> customFamily;
    if (auto family = db_->object(font.family); family && family->isCustom && family->name != font.familyName)
        customFamily = family->name;

    if (userTags.empty() && !customFamily && font.notes.empty())
        return std::nullopt;
    MissingFont missing;
    missing.record.name = fontKey(font);
    missing.record.since = std::chrono::system_clock::now();
    missing.record.family = std::move(customFamily);
    missing.record.notes = font.notes;
    missing.tags = std::move(userTags);
    return missing;
}

void MissingRepo::saveMissing(const std::vector<ManagedFont>& fonts)
{
    auto save = [&] {
        for (const auto& font : fonts) {
            auto missing = missingRecord(font);
            if (!missing)
                continue;
            db_->addOrReplace(missing->record);
            db_->setList(ManagedMissing::tags, missing->record.key, missing->tags);
        }
    };
    if (db_->isInWriteTransaction())
        save();
    else
        db_->write(save);
}

} // namespace glyphora
