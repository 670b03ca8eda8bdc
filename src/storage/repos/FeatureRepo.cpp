#include "storage/repos/FeatureRepo.h"

#include "storage/Database.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

FeatureRepo::FeatureRepo() : db_(Database::open()) {}

FeatureRepo::FeatureRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::vector<ManagedFeature> FeatureRepo::features(const std::vector<std::string>& names)
{
    std::unordered_set<std::string> seen;
    std::vector<std::string> unique;
    for (const auto& name : names)
        if (seen.insert(name).second)
            unique.push_back(name);
    return cache_.findOrAdd(*db_, unique, [this](const std::vector<std::string>& missing) { return add(missing); });
}

std::optional<ManagedFeature> FeatureRepo::existingFeature(const std::string& name) { return cache_.find(*db_, name); }

std::vector<ManagedFeature> FeatureRepo::add(const std::vector<std::string>& names)
{
    std::vector<ManagedFeature> records;
    records.reserve(names.size());
    for (const auto& name : names) {
        ManagedFeature record;
        record.name = name;
        db_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

bool FeatureRepo::hasFeature(const ManagedFont& font, const std::string& name)
{
    auto record = existingFeature(name);
    if (!record)
        return false;
    auto keys = db_->listKeys(ManagedFont::features, font.key);
    return std::find(keys.begin(), keys.end(), record->key) != keys.end();
}

} // namespace glyphora
