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

std::vector<ManagedLanguage> LanguageRepo::languages(const std::vector<std::string>& codes)
{
    // Significant codes only, each once, in their first order.
    const auto significant = FontLanguage::filterRedundant(codes, false);
    std::vector<ManagedLanguage> found;
    std::vector<std::string> missing;
    auto records = cache_.find(*realm_, significant);
    for (std::size_t i = 0; i < significant.size(); ++i) {
        if (records[i])
            found.push_back(std::move(*records[i]));
        else
            missing.push_back(significant[i]);
    }
    if (missing.empty())
        return found;
    auto created = add(missing);
    created.insert(created.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    return created;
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
