#include "storage/FeatureRepo.h"

#include "storage/Database.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

FeatureRepo::FeatureRepo() : realm_(Database::open()) {}

FeatureRepo::FeatureRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) {}

// A still stored record of the cache, else the stored record (then cached).
std::optional<ManagedFeature> FeatureRepo::cached(const std::string& name)
{
    if (auto found = cache_.find(name); found != cache_.end() && realm_->isValid<ManagedFeature>(found->second.key))
        return found->second;
    auto stored = realm_->objectForPrimaryKey<ManagedFeature>(name);
    if (stored)
        cache_[name] = *stored;
    return stored;
}

std::vector<ManagedFeature> FeatureRepo::features(const std::vector<std::string>& names)
{
    std::unordered_set<std::string> seen;
    std::vector<ManagedFeature> found;
    std::vector<std::string> missing;
    for (const auto& name : names) {
        if (!seen.insert(name).second)
            continue;
        if (auto record = cached(name))
            found.push_back(std::move(*record));
        else
            missing.push_back(name);
    }
    if (missing.empty())
        return found;
    auto records = add(missing);
    records.insert(records.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return records;
}

std::optional<ManagedFeature> FeatureRepo::existingFeature(const std::string& name) { return cached(name); }

std::vector<ManagedFeature> FeatureRepo::add(const std::vector<std::string>& names)
{
    std::vector<ManagedFeature> records;
    records.reserve(names.size());
    for (const auto& name : names) {
        ManagedFeature record;
        record.name = name;
        realm_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

bool FeatureRepo::hasFeature(const ManagedFont& font, const std::string& name)
{
    auto record = existingFeature(name);
    if (!record)
        return false;
    auto keys = realm_->listKeys(ManagedFont::features, font.key);
    return std::find(keys.begin(), keys.end(), record->key) != keys.end();
}

} // namespace glyphora
