#include "storage/LanguageRepo.h"

#include "foundation/FontLanguage.h"
#include "storage/Database.h"

namespace glyphora {

LanguageRepo::LanguageRepo() : realm_(Database::open()) {}

LanguageRepo::LanguageRepo(std::shared_ptr<Database> realm) : realm_(std::move(realm)) {}

std::vector<std::string> LanguageRepo::languageNames()
{
    std::vector<std::string> names;
    for (auto& record : realm_->objects<ManagedLanguage>())
        names.push_back(std::move(record.name));
    return names;
}

std::optional<ManagedLanguage> LanguageRepo::cached(const std::string& code)
{
    if (auto found = cache_.find(code); found != cache_.end() && realm_->isValid<ManagedLanguage>(found->second.key))
        return found->second;
    auto stored = realm_->objectForPrimaryKey<ManagedLanguage>(code);
    if (stored)
        cache_[code] = *stored;
    return stored;
}

std::vector<ManagedLanguage> LanguageRepo::languages(const std::vector<std::string>& codes)
{
    // Significant codes only, each once, in their first order.
    std::vector<ManagedLanguage> found;
    std::vector<std::string> missing;
    for (const auto& code : FontLanguage::filterRedundant(codes, false)) {
        if (auto record = cached(code))
            found.push_back(std::move(*record));
        else
            missing.push_back(code);
    }
    if (missing.empty())
        return found;
    auto records = add(missing);
    records.insert(records.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return records;
}

std::vector<ManagedLanguage> LanguageRepo::add(const std::vector<std::string>& codes)
{
    std::vector<ManagedLanguage> records;
    records.reserve(codes.size());
    for (const auto& code : codes) {
        ManagedLanguage record;
        record.name = code;
        realm_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace glyphora
