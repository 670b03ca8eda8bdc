#include "foundation/FamilyDescriptor.h"
#include "foundation/FontDataDescriptor.h"
#include "foundation/FontDescriptor.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <unordered_set>

using namespace glyphora;
using ordered_json = nlohmann::ordered_json;
using DigestVersion = FontDescriptor::DigestVersion;

TEST(FontDescriptor, EncodesNameThenDigest)
{
    const FontDescriptor helvetica("Helvetica", 42);
    EXPECT_EQ(ordered_json(helvetica).dump(), R"({"name":"Helvetica","digest":42})");
    EXPECT_EQ(ordered_json(helvetica).get<FontDescriptor>(), helvetica);
    // Plain json sorts its keys but reads back the same.
    EXPECT_EQ(nlohmann::json(helvetica).get<FontDescriptor>(), helvetica);
}

TEST(FontDescriptor, DigestsKeepTheirFullRange)
{
    for (std::int64_t digest : {std::int64_t{-1}, std::numeric_limits<std::int64_t>::max(),
                                std::numeric_limits<std::int64_t>::min(), std::int64_t{0}}) {
        const auto font = FontDescriptor::withDigest2("Font-Regular", digest);
        const std::string text = ordered_json(font).dump();
        EXPECT_EQ(ordered_json::parse(text).get<FontDescriptor>(), font) << text;
    }
}

TEST(FontDescriptor, DecodesObjectAndArrayForms)
{
    struct Case {
        const char* json;
        bool decodes;
    };
    const Case cases[] = {
        {R"({"name":"Helvetica","digest":42})", true},
        {R"({"digest":42,"name":"Helvetica","extra":true})", true},
        {R"(["Helvetica",42])", true},
        {R"({"name":"Helvetica"})", false},                 // a missing key fails...
        {R"({"name":"Helvetica","digest":"42"})", false},   // ...and so does a wrong type,
        {R"({"Name":"Helvetica","digest":42})", false},     // and a key in another case
        {R"({"name":"Helvetica","digest":4.5})", false},
        {R"({"name":"Helvetica","digest":9223372036854775808})", false}, // 2^63 does not fit
        {R"(["Helvetica"])", false},
        {R"([42,"Helvetica"])", false},
        {R"(["Helvetica",42,1])", false},
        {R"("Helvetica")", false},
        {R"(null)", false},
    };
    for (const auto& c : cases) {
        const auto json = ordered_json::parse(c.json);
        if (c.decodes) {
            EXPECT_EQ(json.get<FontDescriptor>(), FontDescriptor("Helvetica", 42)) << c.json;
        } else {
            EXPECT_THROW(json.get<FontDescriptor>(), nlohmann::json::exception) << c.json;
        }
    }
}

TEST(FontDescriptor, EqualityAndHashing)
{
    std::unordered_set<FontDescriptor> set{{"A", 1}, {"A", 1}, {"A", 2}, {"a", 1}};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_NE(FontDescriptor("A", 1), FontDescriptor("A", 2));
}

TEST(FontDescriptor, DigestVersion)
{
    EXPECT_EQ(FontDescriptor::digestVersion(1), DigestVersion::v1);
    EXPECT_EQ(FontDescriptor::digestVersion(2), DigestVersion::v2);
    for (std::int64_t raw : {0, 3, -1})
        EXPECT_FALSE(FontDescriptor::digestVersion(raw)) << raw;

    EXPECT_EQ(ordered_json(DigestVersion::v2).dump(), "2");
    EXPECT_EQ(ordered_json::parse("1").get<DigestVersion>(), DigestVersion::v1);
    for (const char* bad : {"3", "0", "\"1\"", "1.5"})
        EXPECT_THROW(ordered_json::parse(bad).get<DigestVersion>(), nlohmann::json::exception) << bad;
}

TEST(FamilyDescriptor, JSONAndOrderedEquality)
{
    const FamilyDescriptor family{"Sans", {{"Sans-Regular", 1}, {"Sans-Bold", 2}}};
    EXPECT_EQ(ordered_json(family).dump(),
              R"({"name":"Sans","fonts":[{"name":"Sans-Regular","digest":1},{"name":"Sans-Bold","digest":2}]})");
    EXPECT_EQ(ordered_json(family).get<FamilyDescriptor>(), family);

    // Members may come in either form.
    const auto mixed = ordered_json::parse(R"({"name":"Sans","fonts":[["Sans-Regular",1],{"name":"Sans-Bold","digest":2}]})");
    EXPECT_EQ(mixed.get<FamilyDescriptor>(), family);

    const FamilyDescriptor reversed{"Sans", {{"Sans-Bold", 2}, {"Sans-Regular", 1}}};
    EXPECT_NE(family, reversed);

    for (const char* bad : {R"({"name":"Sans"})", R"({"fonts":[]})", R"({"name":"Sans","fonts":{}})",
                            R"({"name":"Sans","fonts":[{"name":"X"}]})", R"([])"})
        EXPECT_THROW(ordered_json::parse(bad).get<FamilyDescriptor>(), nlohmann::json::exception) << bad;
}

TEST(FontDataDescriptor, NotesAreOptional)
{
    const FontDataDescriptor bare{{"Serif", 7}, std::nullopt};
    EXPECT_EQ(ordered_json(bare).dump(), R"({"font":{"name":"Serif","digest":7}})");
    EXPECT_EQ(ordered_json(bare).get<FontDataDescriptor>(), bare);

    const FontDataDescriptor noted{{"Serif", 7}, "for headlines"};
    EXPECT_EQ(ordered_json(noted).dump(), R"({"font":{"name":"Serif","digest":7},"notes":"for headlines"})");
    EXPECT_EQ(ordered_json(noted).get<FontDataDescriptor>(), noted);
    EXPECT_NE(bare, noted);
    EXPECT_NE(noted, (FontDataDescriptor{{"Serif", 7}, ""}));

    EXPECT_EQ(ordered_json::parse(R"({"font":["Serif",7],"notes":null})").get<FontDataDescriptor>(), bare);
    for (const char* bad : {R"({"notes":"x"})", R"({"font":{"name":"Serif","digest":7},"notes":5})"})
        EXPECT_THROW(ordered_json::parse(bad).get<FontDataDescriptor>(), nlohmann::json::exception) << bad;
}
