#include "storage/migrations/LanguageMigrator.h"

#include "foundation/FontLanguage.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/repos/TagRepo.h"

#include <unordered_set>

namespace glyphora {

namespace {

using Op = StorePredicate::Operator;

// The shorter codes that a code extends ("zh", "zh-Hant" for "zh-Hant-TW"), longest first.
std::vector<std::string> shorterPrefixes(const std::string& code)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= code.size()) {
        std::size_t dash = code.find('-', start);
        if (dash == std::string::npos)
            dash = code.size();
        if (dash > start)
            pieces.push_back(code.substr(start, dash - start));
        start = dash + 1;
    }
    std::vector<std::string> prefixes;
    std::string prefix;
    for (const auto& piece : pieces) {
        prefix += (prefix.empty() ? "" : "-") + piece;
        if (prefix.size() < code.size())
            prefixes.insert(prefixes.begin(), prefix);
    }
    return prefixes;
}

} // namespace

LanguageMigrator::LanguageMigrator(DatabaseConfiguration config) : config_(std::move(config)) {}

void LanguageMigrator::migrate()
{
    auto db = TagRepo::openDatabase(config_);
    db->write([&] {
        const auto records = db->objects<ManagedLanguage>();
        std::unordered_set<std::string> codes;
        for (const auto& record : records)
            codes.insert(record.name);

        std::vector<ObjectKey> rejected;
        for (const auto& record : records) {
            const auto verdict = FontLanguage::significance(record.name, codes, false);
            if (std::holds_alternative<FontLanguage::Significant>(verdict))
                continue;
            if (std::holds_alternative<FontLanguage::Invalid>(verdict)) {
                rejected.push_back(record.key);
                continue;
            }
            std::optional<std::string> shorter;
            for (const auto& prefix : shorterPrefixes(record.name))
                if (codes.contains(prefix)) {
                    shorter = prefix;
                    break;
                }
            if (!shorter)
                continue;
            // Redundant only when every font that lists the code also lists the shorter one.
            const auto alone =
                db->count<ManagedFont>(StorePredicate::any("languages.name", Op::equal, record.name) &&
                                          StorePredicate::none("languages.name", Op::equal, *shorter));
            if (alone == 0)
                rejected.push_back(record.key);
        }
        db->remove<ManagedLanguage>(rejected);
    });
}

} // namespace glyphora
