#include "TagTestSupport.h"
#include "storage/migrations/LanguageMigrator.h"
#include "storage/ManagedLanguage.h"

#include <gtest/gtest.h>

using namespace glyphora;
using namespace glyphora::testing;

namespace {

struct LanguageLibrary : TagLibrary {
    // A font listing the codes, their records made when missing.
    void fontWithLanguages(const std::string& id, const Names& codes)
    {
        auto stored = font(id);
        db->write([&] {
            for (const auto& code : codes) {
                auto record = db->objectForPrimaryKey<ManagedLanguage>(code);
                if (!record) {
                    record = ManagedLanguage();
                    record->name = code;
                    db->add(*record);
                }
                db->appendToList(ManagedFont::languages, stored.key, record->key);
            }
        });
    }
    Names codes()
    {
        Names names;
        for (const auto& record : db->objects<ManagedLanguage>({{}, {{"name", true}}}))
            names.push_back(record.name);
        return names;
    }
    Names languagesOf(const std::string& id)
    {
        Names names;
        auto stored = db->objectForPrimaryKey<ManagedFont>(id);
        for (const auto& record : db->listObjects(ManagedFont::languages, stored->key))
            names.push_back(record.name);
        return names;
    }
};

} // namespace

TEST(LanguageMigrator, RemovesInvalidCodesAndVariantsNoFontNeedsAlone)
{
    LanguageLibrary lib;
    lib.fontWithLanguages("a", {"en-US", "en", "english", "zh-Hant-TW", "zh-Hant"});
    lib.fontWithLanguages("b", {"en", "en-US", "fr", "x"});
    // de-CH without de, and pt-BR with no pt stored at all.
    lib.fontWithLanguages("c", {"de-CH", "pt-BR", "fil", "zh-Hant"});
    lib.fontWithLanguages("d", {"de", "de-CH"});
    // A script subtag is never reduced; a code of two or three letters never goes.
    lib.fontWithLanguages("e", {"sr-Latn", "sr", "es-419", "es"});

    LanguageMigrator migrator(lib.db->configuration());
    migrator.migrate();

    EXPECT_EQ(lib.codes(), (Names{"de", "de-CH", "en", "es", "fil", "fr", "pt-BR", "sr", "sr-Latn", "zh-Hant"}));
    EXPECT_EQ(lib.languagesOf("a"), (Names{"en", "zh-Hant"}));
    EXPECT_EQ(lib.languagesOf("b"), (Names{"en", "fr"}));
    EXPECT_EQ(lib.languagesOf("c"), (Names{"de-CH", "pt-BR", "fil", "zh-Hant"}));

    // A second run finds nothing more to delete.
    CommitCounter commits;
    migrator.migrate();
    EXPECT_EQ(commits.commits, 0);
    EXPECT_EQ(lib.codes().size(), 10u);
}

TEST(LanguageMigrator, AVariantFallsBackToTheLongestStoredShorterCode)
{
    // zh-Hant-TW is judged against zh-Hant, which the font lists beside it;
    // the plain zh, which no font lists with it, does not keep it.
    LanguageLibrary lib;
    lib.fontWithLanguages("a", {"zh-Hant-TW", "zh-Hant"});
    lib.fontWithLanguages("b", {"zh"});
    LanguageMigrator(lib.db->configuration()).migrate();
    EXPECT_EQ(lib.codes(), (Names{"zh", "zh-Hant"}));

    LanguageLibrary other;
    other.fontWithLanguages("a", {"zh-Hant-TW", "zh"});
    other.fontWithLanguages("b", {"zh-Hant"});
    LanguageMigrator(other.db->configuration()).migrate();
    EXPECT_EQ(other.codes(), (Names{"zh", "zh-Hant", "zh-Hant-TW"}));
}
