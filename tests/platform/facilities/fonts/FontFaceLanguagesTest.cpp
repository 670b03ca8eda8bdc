// What a face says beyond its plain tables: the languages fontconfig finds
// it covers, its names in the user's language, and its declared layout
// features with their settings.

#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/FaceLanguageCache.h"

#include "FontconfigQuery.h"
#include "LocaleScope.h"
#include "TestEnvironment.h"

#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace glyphora;
using glyphora::testing::fixture;
using glyphora::testing::LocaleScope;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

fs::path font(const std::string& name) { return fixture("fonts/" + name); }

struct UserLanguagesCase {
    const char* name;
    std::map<std::string, std::optional<std::string>> environment;
    std::vector<std::string> languages;
};

class UserLanguages : public ::testing::TestWithParam<UserLanguagesCase> {};

TEST_P(UserLanguages, FromTheLocaleVariables)
{
    LocaleScope environment(GetParam().environment);
    EXPECT_EQ(FontFace::userLanguages(), GetParam().languages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserLanguages,
    ::testing::Values(
        UserLanguagesCase {"lang", {{"LANG", "de_CH.UTF-8"}}, {"de-CH"}},
        UserLanguagesCase {"modifier", {{"LANG", "ca_ES@valencia"}}, {"ca-ES"}},
        UserLanguagesCase {"allBeforeMessagesBeforeLang",
                           {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}},
                           {"fr-FR"}},
        UserLanguagesCase {"messagesBeforeLang", {{"LC_MESSAGES", "it_IT"}, {"LANG", "de_DE"}}, {"it-IT"}},
        UserLanguagesCase {"languageListFirst", {{"LANGUAGE", "pt_BR:pt::en"}, {"LANG", "de_DE.UTF-8"}},
                           {"pt-BR", "pt", "en", "de-DE"}},
        UserLanguagesCase {"localeOnceOnly", {{"LANGUAGE", "de_DE:en"}, {"LANG", "de_DE"}}, {"de-DE", "en"}},
        UserLanguagesCase {"cLocaleIgnoresLanguage", {{"LANGUAGE", "tr"}, {"LANG", "C.UTF-8"}}, {}},
        UserLanguagesCase {"posix", {{"LC_ALL", "POSIX"}}, {}},
        UserLanguagesCase {"nothingSet", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LocalizedCase {
    const char* name;
    std::vector<std::string> preferred;
    std::uint16_t nameID;
    std::optional<std::string> text;
};

class LocalizedNames : public ::testing::TestWithParam<LocalizedCase> {};

TEST_P(LocalizedNames, BestRecordForThePreferredLanguages)
{
    const FontFace face(font("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(face.localizedName(GetParam().nameID, GetParam().preferred), GetParam().text);
}

const std::string turkish = "Glyphora Test Caf\xC3\xA9 \xC4\xB0talik";
const std::string english = "Glyphora Test Caf\xC3\xA9 Regular";

INSTANTIATE_TEST_SUITE_P(
    Fixture, LocalizedNames,
    ::testing::Values(
        LocalizedCase {"turkish", {"tr-TR"}, 4, turkish},
        // A record of the language alone matches any region of it.
        LocalizedCase {"turkishOfCyprus", {"tr-CY"}, 4, turkish},
        LocalizedCase {"caseAndSeparatorsDoNotMatter", {"TR_tr"}, 4, turkish},
        LocalizedCase {"firstPreferredWins", {"tr", "en"}, 4, turkish},
        LocalizedCase {"englishBeforeTurkish", {"en-GB", "tr"}, 4, english},
        // No record of the language: the English one.
        LocalizedCase {"noSuchLanguage", {"fi"}, 4, english},
        LocalizedCase {"noPreference", {}, 4, english},
        LocalizedCase {"otherEntriesStayEnglish", {"tr"}, 1, "Glyphora Test Caf\xC3\xA9"},
        LocalizedCase {"missingEntry", {"tr"}, 200, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocalizedNames, MacintoshRecordsHaveTheirLanguage)
{
    // The family name exists in Mac Roman (English) and Windows (US English);
    // both are English, and Windows comes first.
    const FontFace face(font("GlyphoraTest-Regular.ttf"));
    EXPECT_EQ(face.localizedName(1, {"en"}), "Glyphora Test Caf\xC3\xA9");
}

TEST(FaceLanguages, FromFontconfig)
{
    const std::optional<std::vector<std::string>> dejaVu = FontFace(fixture("system/DejaVuSans.ttf")).languages();
    ASSERT_TRUE(dejaVu.has_value());
    EXPECT_THAT(*dejaVu, Contains("en"));
    EXPECT_THAT(*dejaVu, Contains("uk"));
    EXPECT_THAT(*dejaVu, Not(Contains("zh-cn")));
    const std::optional<std::vector<std::string>> few = FontFace(font("GlyphoraTestCFF-Regular.otf")).languages();
    ASSERT_TRUE(few.has_value());
    EXPECT_THAT(*few, Not(Contains("en")));
}

std::string joined(const std::optional<std::vector<std::string>>& codes)
{
    if (!codes)
        return "(none)";
    std::string text;
    for (const auto& code : *codes)
        text += (text.empty() ? "" : "|") + code;
    return text;
}

TEST(FaceLanguages, TheSameAsFontconfigsQueryForEveryFixtureFace)
{
    // Every face that opens, the malformed ones included: read alone, with a
    // cache for its file (as the importer reads a file's faces), and with one
    // cache for all files, which must keep them apart.
    FaceLanguageCache everything;
    std::size_t faces = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fixture(""))) {
        if (!entry.is_regular_file())
            continue;
        std::vector<FontFace> fileFaces;
        try {
            fileFaces.emplace_back(entry.path(), 0);
            for (int index = 1; index < fileFaces.front().fileFaceCount(); ++index)
                fileFaces.emplace_back(entry.path(), index);
        } catch (const std::exception&) {
            continue;
        }
        FaceLanguageCache thisFile;
        for (const auto& face : fileFaces) {
            ++faces;
            const auto expected = reference::queriedLanguages(face.path(), face.faceIndex());
            const std::string where = face.path().string() + " #" + std::to_string(face.faceIndex());
            EXPECT_EQ(joined(face.languages()), joined(expected)) << where;
            EXPECT_EQ(joined(face.languages(&thisFile)), joined(expected)) << where << " with the file's cache";
            EXPECT_EQ(joined(face.languages(&everything)), joined(expected)) << where << " with a shared cache";
        }
    }
    EXPECT_GE(faces, 40u) << "the fixtures were not found";
}

TEST(FaceLanguages, HanLanguagesFollowTheClaimedCodePages)
{
    // One character map covering every Han language; the code pages decide.
    struct Case {
        int face;
        std::vector<std::string> present, absent;
    };
    const Case cases[] = {
        {0, {"ja", "en", "zh-hk"}, {"ko", "zh-cn"}},  // Japanese alone
        {1, {"ja", "ko", "zh-cn", "zh-tw"}, {}},     // two claims: no exclusion
        {2, {"ko", "zh-hk"}, {"ja", "zh-cn", "zh-tw"}},
        {3, {"ja", "ko", "zh-cn", "zh-tw"}, {}},
    };
    FaceLanguageCache cache;
    for (const auto& c : cases) {
        const FontFace face(font("GlyphoraTestHan.ttc"), c.face);
        const auto languages = face.languages(&cache);
        ASSERT_TRUE(languages.has_value()) << "face " << c.face;
        for (const auto& code : c.present)
            EXPECT_THAT(*languages, Contains(code)) << "face " << c.face;
        for (const auto& code : c.absent)
            EXPECT_THAT(*languages, Not(Contains(code))) << "face " << c.face;
    }
}

TEST(FaceLanguages, SymbolFontsCoverNoLanguage)
{
    const auto symbol = FontFace(font("GlyphoraTestSymbol-Regular.ttf")).languages();
    ASSERT_TRUE(symbol.has_value());
    EXPECT_THAT(*symbol, IsEmpty());
    // A Unicode map beside the symbol one is read as any font's.
    const auto both = FontFace(font("GlyphoraTestSymbolLatin-Regular.ttf")).languages();
    ASSERT_TRUE(both.has_value());
    EXPECT_THAT(*both, Contains("en"));
}

TEST(FaceLanguages, LeaveTheCharacterMapAsItWas)
{
    const FontFace face(font("GlyphoraTest-Regular.ttf"));
    const std::optional<unsigned> before = face.glyphForCharacter(U'A');
    ASSERT_TRUE(before.has_value());
    face.languages();
    EXPECT_EQ(face.glyphForCharacter(U'A'), before);
}

TEST(LayoutFeatures, AATFeatureTypesOfTheFeatTable)
{
    const std::vector<FontFace::AATFeatureDescription> features =
        FontFace(font("GlyphoraTestAAT-Regular.ttf")).aatFeatures();
    ASSERT_EQ(features.size(), 6u);
    EXPECT_EQ(features[0],
              (FontFace::AATFeatureDescription {1, "Ligatures", false,
                                                {{0, "Required Ligatures", false},
                                                 {2, "Common Ligatures", false},
                                                 {3, "Common Ligatures Off", false}}}));
    // Exclusive, its default named by index.
    EXPECT_EQ(features[1], (FontFace::AATFeatureDescription {6, "Number Spacing", true,
                                                             {{0, "Monospaced Numbers", false},
                                                              {1, "Proportional Numbers", true}}}));
    EXPECT_EQ(features[3], (FontFace::AATFeatureDescription {37, "Lower Case", true, {}}));
    // A feature whose name entry is missing.
    EXPECT_EQ(features[5], (FontFace::AATFeatureDescription {103, std::nullopt, false, {{0, std::nullopt, false}}}));
    EXPECT_THAT(FontFace(font("GlyphoraTest-Regular.ttf")).aatFeatures(), IsEmpty());
}

TEST(LayoutFeatures, OpenTypeTagsOfGsubThenGpos)
{
    std::vector<std::uint32_t> tags;
    for (const auto& feature : FontFace(font("GlyphoraTest-Regular.woff")).openTypeFeatures())
        tags.push_back(feature.tag);
    EXPECT_THAT(tags, ElementsAre(FontFace::tag("calt"), FontFace::tag("ccmp"), FontFace::tag("liga"),
                                  FontFace::tag("locl"), FontFace::tag("salt"), FontFace::tag("ss01"),
                                  FontFace::tag("kern")));
    const auto color = FontFace(font("GlyphoraTestColorFeatures-Regular.ttf")).openTypeFeatures();
    ASSERT_EQ(color.size(), 4u);
    EXPECT_EQ(color[2], (FontFace::OpenTypeFeatureDescription {FontFace::tag("ss02"), "Round A"}));
    EXPECT_EQ(color[1], (FontFace::OpenTypeFeatureDescription {FontFace::tag("cv01"), std::nullopt}));
    EXPECT_THAT(FontFace(fixture("fontface/GlyphoraTest-Type1.pfb")).openTypeFeatures(), IsEmpty());
}

TEST(LayoutFeatures, DamagedTablesGiveNothingRatherThanGarbage)
{
    // The file is cut inside its later tables: whatever is listed must be
    // readable in full.
    std::optional<FontFace> face;
    try {
        face.emplace(font("bad-truncated-data.ttf"));
    } catch (const std::exception&) {
        GTEST_SKIP() << "the reader refuses the file outright";
    }
    EXPECT_NO_THROW(face->openTypeFeatures());
    EXPECT_NO_THROW(face->aatFeatures());
    EXPECT_NO_THROW(face->languages());
}

} // namespace
