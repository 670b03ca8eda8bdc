#include "storage/repos/LanguageRepo.h"

#include "foundation/FontLanguage.h"
#include "storage/Database.h"

namespace glyphora {

LanguageRepo::LanguageRepo() : db_(Database::open()) {}

LanguageRepo::LanguageRepo(std::shared_ptr<Database> db) : db_(std::move(db)) {}

std::vector<std::string> LanguageRepo::languageNames()
{
    std::vector<std::string> names;
    for (auto& record : db_->objects<ManagedLanguage>())
        names.push_back(std::move(record.name));
    return names;
}

std::vector<ManagedLanguage> LanguageRepo::languages(const std::vector<std::string>& codes)
{
    // Significant codes only, each once, in their first order.
    const auto significant = FontLanguage::filterRedundant(codes, false);
    return cache_.findOrAdd(*db_, significant,
                            [this](const std::vector<std::string>& missing) { return add(missing); });
}

std::vector<ManagedLanguage> LanguageRepo::add(const std::vector<std::string>& codes)
{
    std::vector<ManagedLanguage> records;
    records.reserve(codes.size());
    for (const auto& code : codes) {
        ManagedLanguage record;
        record.name = code;
        db_->add(record);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace glyphora
