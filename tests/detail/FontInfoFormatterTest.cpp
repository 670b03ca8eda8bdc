// The facts rows of a face: their order and count, the name forms, the
// fallback, the joined designer and licence texts, the languages and the
// three forms of a last activation, in a fixed locale and time zone.

#include "detail/FontInfoFormatter.h"
#include "parsing/FontDataExtractor.h"
#include "platform/facilities/fonts/FontFace.h"
#include "storage/repos/ActivationRepo.h"
#include "storage/ManagedFont.h"
#include "ui/base/SharedTexts.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

FontInfoFormatter::Options fixedInfoLocale() { return {"en_US", "UTC"}; }

FontFacts plainFacts()
{
    FontFacts facts;
    facts.familyName = "Sample Sans";
    facts.subFamilyName = "Bold";
    facts.displayName = "Sample Sans Bold";
    facts.postScriptName = "SampleSans-Bold";
    facts.filePath = "/fonts/SampleSans-Bold.ttf";
    facts.kind = "TrueType";
    facts.numberOfGlyphs = 12345;
    return facts;
}

std::string infoValue(const std::vector<InformationRow>& rows, const std::string& key)
{
    for (const auto& row : rows)
        if (row.key == key)
            return row.value;
    return "<missing>";
}

// 2026-07-22 10:15:00 UTC.
std::chrono::system_clock::time_point infoSampleDate(double fraction = 0)
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(1784715300)) +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(fraction));
}

} // namespace

TEST(FontInfoFormatterTest, RowsInOrderWithAndWithoutStoredRecord)
{
    namespace st = sharedtexts;
    const FontInfoFormatter formatter(fixedInfoLocale());
    const auto facts = plainFacts();
    const auto printed = formatter.facts(facts, nullptr);
    const std::vector<std::string> printedKeys = {
        st::fontFamily(), st::fontStyle(), st::fontName(), st::fontPostscript(), st::fontLocation(),
        st::fontKind(), st::fontVersion(), st::fontGlyphs(), st::fontDesigner(), st::fontManufacturer(),
        st::fontDescription(), st::fontCopyright(), st::fontEmbedding(), st::fontLicense(), st::fontLanguages()};
    ASSERT_EQ(printed.size(), 15u);
    for (std::size_t i = 0; i < printed.size(); ++i)
        EXPECT_EQ(printed[i].key, printedKeys[i]) << i;

    ManagedFont stored;
    stored.imported = infoSampleDate();
    const auto rows = formatter.facts(facts, &stored);
    ASSERT_EQ(rows.size(), 17u);
    EXPECT_EQ(rows[8].key, st::contextInfoImported());
    EXPECT_EQ(rows[9].key, st::fontActivated());
    EXPECT_EQ(rows[8].value, "Jul 22, 2026, 10:15\u202FAM");
    EXPECT_EQ(rows[9].value, "\u2013");
    EXPECT_EQ(rows[10].key, st::fontDesigner());

    // Missing facts show the dash; glyphs have no grouping; no embedding table
    // shows the unrestricted text.
    EXPECT_EQ(infoValue(rows, st::fontVersion()), "\u2013");
    EXPECT_EQ(infoValue(rows, st::fontGlyphs()), "12345");
    EXPECT_EQ(infoValue(rows, st::fontLanguages()), "\u2013");
    EXPECT_EQ(infoValue(rows, st::fontEmbedding()),
              FontEmbedRestrictionsExtractor::description(FontEmbedRestrictionsExtractor::UsageRestriction::installable));
}

TEST(FontInfoFormatterTest, NamesAndJoinedTexts)
{
    namespace st = sharedtexts;
    const FontInfoFormatter formatter(fixedInfoLocale());
    auto facts = plainFacts();
    facts.localizedFamilyName = "Muster";
    facts.localizedDisplayName = "Muster Fett";
    facts.localizedSubFamilyName = "Fett";
    facts.designer = "Ann\nLee";
    facts.designerURL = "https://ann.example/\n";
    facts.vendorURL = "www.vendor.example";
    facts.copyright = "";
    facts.license = "Line one\nLine two";
    auto rows = formatter.facts(facts, nullptr);
    EXPECT_EQ(infoValue(rows, st::fontFamily()), "Muster (Sample Sans)");
    EXPECT_EQ(infoValue(rows, st::fontStyle()), "Fett (Bold)");
    EXPECT_EQ(infoValue(rows, st::fontName()), "Muster Fett (Sample Sans Bold)");
    EXPECT_EQ(infoValue(rows, st::fontDesigner()), "AnnLee https://ann.example/");
    EXPECT_EQ(infoValue(rows, st::fontManufacturer()), "www.vendor.example");
    EXPECT_EQ(infoValue(rows, st::fontCopyright()), "");
    EXPECT_EQ(infoValue(rows, st::fontLicense()), "Line one Line two");

    facts.subFamilyName.reset();
    EXPECT_EQ(infoValue(formatter.facts(facts, nullptr), st::fontStyle()), "Fett");
    facts.localizedSubFamilyName.reset();
    EXPECT_EQ(infoValue(formatter.facts(facts, nullptr), st::fontStyle()), "\u2013");

    struct Case {
        std::optional<std::string> text, url, expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {std::nullopt, "\nhttp://a.example\n", "\nhttp://a.example\n"},
        {"Name", std::nullopt, "Name"},
        {"Name", "\nhttp://a.example\r\n", "Name http://a.example"},
        {"Name", "\u2028http://a.example\u0085\u2029", "Name http://a.example"},
        {"", "", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontInfoFormatter::joined(c.text, c.url), c.expected);
}

TEST(FontInfoFormatterTest, LanguagesSortedWithUnknownCodes)
{
    const FontInfoFormatter formatter(fixedInfoLocale());
    auto facts = plainFacts();
    facts.languageKeys = {"fr", "de", "zzq", "de"};
    EXPECT_EQ(infoValue(formatter.facts(facts, nullptr), sharedtexts::fontLanguages()),
              "French\u00A0\u2022 German\u00A0\u2022 zzq");
}

// Two codes that the localiser names alike (Moldavian is Romanian) show one name.
TEST(FontInfoFormatterTest, LanguagesOfOneNameAreListedOnce)
{
    const FontInfoFormatter formatter(fixedInfoLocale());
    auto facts = plainFacts();
    facts.languageKeys = {"ro", "fr", "mo"};
    EXPECT_EQ(infoValue(formatter.facts(facts, nullptr), sharedtexts::fontLanguages()),
              "French\u00A0\u2022 Romanian");
}

// A licence wrapped at a file's width: its lines run together, its
// paragraphs stay apart, whatever the line ends and the blanks around them.
TEST(FontInfoFormatterTest, LicenceLinesRunTogetherWithinParagraphs)
{
    struct Case {
        const char* name;
        std::string text, expected;
    };
    const Case cases[] = {
        {"one line", "MIT License", "MIT License"},
        {"wrapped", "Permission is granted\nto anyone\nfor free.", "Permission is granted to anyone for free."},
        {"CR LF and CR", "a\r\nb\rc", "a b c"},
        {"paragraphs", "First part\nstill first.\n\nSecond part.", "First part still first.\n\nSecond part."},
        {"blank lines of blanks, several", "One\r\n \t\r\n\r\nTwo", "One\n\nTwo"},
        {"blanks at line ends and indents", "Lines   \n    indented\n\n  Kept indent", "Lines indented\n\n  Kept indent"},
        {"breaks at both ends", "\n\nText\n\n", "Text"},
        {"Unicode breaks", "a\u2028b\u2029\u2029c", "a b\n\nc"},
        {"tab inside a line", "Name:\tValue\nmore", "Name:\tValue more"},
        {"empty", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontInfoFormatter::reflowed(c.text), c.expected) << c.name;

    // The licence row shows the reflowed text before its address.
    const FontInfoFormatter formatter(fixedInfoLocale());
    auto facts = plainFacts();
    facts.license = "Free to use,\nfree to share.\n\nNo warranty.";
    facts.licenseURL = "https://licence.example/\n";
    EXPECT_EQ(infoValue(formatter.facts(facts, nullptr), sharedtexts::fontLicense()),
              "Free to use, free to share.\n\nNo warranty. https://licence.example/");
}

TEST(FontInfoFormatterTest, ActivationForms)
{
    const FontInfoFormatter formatter(fixedInfoLocale());
    ManagedFont font;
    EXPECT_EQ(formatter.activationDate(font), "\u2013");
    font.activated = ActivationRepo::systemActivationDate;
    EXPECT_EQ(formatter.activationDate(font), "\u221E");
    font.activated = infoSampleDate();
    EXPECT_EQ(formatter.activationDate(font), "Jul 22, 2026, 10:15\u202FAM");
    font.activated = infoSampleDate(0.5);
    EXPECT_EQ(formatter.activationDate(font), "Before Jul 22, 2026");
}

TEST(FontInfoFormatterTest, ReadsFixtureFace)
{
    const auto path = glyphora::testing::fixture("fonts/GlyphoraTest-Regular.ttf");
    FontDataExtractor extractor(std::make_shared<const FontFace>(path), path);
    const FontInfoFormatter formatter(fixedInfoLocale());
    const auto rows = formatter.facts(extractor, nullptr);
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0].value, extractor.familyName());
    ASSERT_FALSE(extractor.displayName().empty());
    const auto& localized = extractor.localizedDisplayName();
    EXPECT_EQ(rows[2].value,
              localized ? *localized + " (" + extractor.displayName() + ")" : extractor.displayName());
    EXPECT_EQ(rows[3].value, extractor.postScriptName());
    EXPECT_EQ(rows[4].value, path.string());
    EXPECT_EQ(rows[7].value, std::to_string(extractor.numberOfGlyphs()));
}
