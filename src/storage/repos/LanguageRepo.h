#pragma once
// The shared records of language codes that faces list. The repository keeps
// only the significant codes of a face, finds a code's record or creates it
// once, and caches what it found, so that a code shared by many faces is read
// from the database once. Records are created only inside a write transaction
// of its database instance; the repository belongs to that instance's thread.

#include "storage/ManagedLanguage.h"
#include "storage/repos/RecordCache.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class LanguageRepo {
public:
    // This thread's instance of the default configuration; its open error passes on.
    LanguageRepo();
    explicit LanguageRepo(std::shared_ptr<Database> db);

    const std::shared_ptr<Database>& db() const { return db_; }

    // The codes of every stored language record, in the database's order.
    std::vector<std::string> languageNames();
    // The record of every significant code (FontLanguage::filterRedundant), each
    // once: records created for codes not stored yet first, then the stored
    // ones, each group in the order of the codes. Inside a write transaction.
    std::vector<ManagedLanguage> languages(const std::vector<std::string>& codes);
    // One new record per code, in order. The codes must not be stored yet.
    // Inside a write transaction.
    std::vector<ManagedLanguage> add(const std::vector<std::string>& codes);

private:
    std::shared_ptr<Database> db_;
    RecordCache<ManagedLanguage, std::string> cache_;
};

} // namespace glyphora
