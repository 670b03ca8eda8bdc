#include "library/TagBackup.h"

#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace glyphora;
using nlohmann::json;

namespace {

TagBackup readBackupText(const std::string& text)
{
    return TagBackup::decoded(text);
}

TEST(TagBackupReading, EdgeCases)
{
    struct Case {
        const char* name;
        const char* document;
        std::function<void(const TagBackup&)> check;
    };
    const std::vector<Case> cases{
        {"version 3 ignores meta and reads digests [1]",
         R"({"version": 3, "date": 0, "meta": {"digests": [2]}, "tags": []})",
         [](const TagBackup& b) { EXPECT_EQ(b.meta.digests, (std::vector<std::int64_t>{1})); }},
        {"version 3 without meta",
         R"({"version": 3, "date": 0, "tags": []})",
         [](const TagBackup& b) { EXPECT_EQ(b.meta.digests, (std::vector<std::int64_t>{1})); }},
        {"empty meta reads digests [2]",
         R"({"version": 5, "date": 0, "meta": {}, "tags": []})",
         [](const TagBackup& b) { EXPECT_EQ(b.meta.digests, (std::vector<std::int64_t>{2})); }},
        {"version 7 reads like version 5",
         R"({"version": 7, "date": 12.5, "meta": {"digests": [1, 2, 9]}, "tags": [], "future": true})",
         [](const TagBackup& b) {
             EXPECT_EQ(b.version, 7);
             EXPECT_EQ(b.meta.digests, (std::vector<std::int64_t>{1, 2, 9}));
             EXPECT_EQ(b.meta.digestVersions(), (std::vector<FontDescriptor::DigestVersion>{
                                                     FontDescriptor::DigestVersion::v1, FontDescriptor::DigestVersion::v2}));
             EXPECT_EQ(b.date.time_since_epoch(), std::chrono::milliseconds(12500));
         }},
        {"a tag record without fonts and one with an unknown tag are dropped",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [
              {"tag": {"name": "Serif"}},
              {"tag": {"name": "Sans"}, "fonts": ["A"]},
              {"tag": {"name": ""}, "fonts": []},
              {"tag": {"name": "Mono"}, "fonts": [1]},
              7]})",
         [](const TagBackup& b) {
             ASSERT_EQ(b.tags.size(), 1u);
             EXPECT_EQ(b.tags[0], (TagDescriptor{Tag::custom("Sans"), {"A"}}));
         }},
        {"font records as [name, digest], also inside families",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [],
              "mainFonts": [["Name-Bold", -42]],
              "families": [{"name": "F", "fonts": [["Name-Bold", -42], {"name": "X", "digest": 3}]}]})",
         [](const TagBackup& b) {
             ASSERT_TRUE(b.mainFonts);
             EXPECT_EQ(*b.mainFonts, (std::vector<FontDescriptor>{{"Name-Bold", -42}}));
             ASSERT_TRUE(b.families);
             EXPECT_EQ(*b.families, (std::vector<FamilyDescriptor>{{"F", {{"Name-Bold", -42}, {"X", 3}}}}));
         }},
        {"a family with one bad font record is dropped, the others kept",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [],
              "families": [{"name": "Bad", "fonts": [["A", 1], ["B"]]}, {"name": "Good", "fonts": []},
                           {"name": "Float", "fonts": [["A", 1.5]]}]})",
         [](const TagBackup& b) {
             ASSERT_TRUE(b.families);
             EXPECT_EQ(*b.families, (std::vector<FamilyDescriptor>{{"Good", {}}}));
         }},
        {"absent and null lists stay absent, [] stays present",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [], "families": null, "locations": []})",
         [](const TagBackup& b) {
             EXPECT_FALSE(b.families);
             EXPECT_FALSE(b.mainFonts);
             EXPECT_FALSE(b.fontData);
             ASSERT_TRUE(b.locations);
             EXPECT_TRUE(b.locations->empty());
         }},
        {"font data without notes reads with none",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [],
              "fontData": [{"font": ["A", 1]}, {"font": ["B", 2], "notes": "hi"}, {"notes": "lost"}]})",
         [](const TagBackup& b) {
             ASSERT_TRUE(b.fontData);
             EXPECT_EQ(*b.fontData, (std::vector<FontDataDescriptor>{{{"A", 1}, std::nullopt}, {{"B", 2}, "hi"}}));
         }},
        {"int64 extremes and values beyond 2^53",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [],
              "mainFonts": [["Max", 9223372036854775807], ["Min", -9223372036854775808], ["Big", 9007199254740993]]})",
         [](const TagBackup& b) {
             ASSERT_TRUE(b.mainFonts);
             EXPECT_EQ((*b.mainFonts)[0].digest, std::numeric_limits<std::int64_t>::max());
             EXPECT_EQ((*b.mainFonts)[1].digest, std::numeric_limits<std::int64_t>::min());
             EXPECT_EQ((*b.mainFonts)[2].digest, 9007199254740993);
         }},
        {"a digest beyond int64 drops its record",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [], "mainFonts": [["Over", 9223372036854775808], ["Ok", 1]]})",
         [](const TagBackup& b) { EXPECT_EQ(*b.mainFonts, (std::vector<FontDescriptor>{{"Ok", 1}})); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.check(readBackupText(c.document));
        } catch (const std::exception& error) {
            ADD_FAILURE() << "rejected: " << error.what();
        }
    }
}

// Entries that cannot be used are left out and counted, by list and by
// reason, so that the restore can say what it skipped.
TEST(TagBackupReading, EntriesLeftOutAreCountedByListAndReason)
{
    const TagBackup backup = readBackupText(R"({"version": 5, "date": 0, "meta": {},
        "tags": [{}, 7, {"fonts": ["A"]}, {"tag": {"name": ""}, "fonts": []}, {"tag": {"name": "Mono"}, "fonts": [1]},
                 {"tag": {"name": "Sans"}, "fonts": ["A"]}],
        "families": [{"fonts": []}, {"name": "Bad", "fonts": [["B"]]}, {"name": "Good", "fonts": []}],
        "mainFonts": [3, ["A"], ["B", 2]],
        "locations": [1, "/fonts"],
        "fontData": [{"notes": "lost"}, {"font": ["C", 1], "notes": "kept"}]})");
    using Reason = TagBackup::SkipReason;
    EXPECT_EQ(backup.skipped, (std::vector<TagBackup::Skipped>{{"tags", Reason::notAnEntry, 1},
                                                                {"tags", Reason::withoutName, 3},
                                                                {"tags", Reason::unreadable, 1},
                                                                {"families", Reason::withoutName, 1},
                                                                {"families", Reason::unreadable, 1},
                                                                {"mainFonts", Reason::notAnEntry, 1},
                                                                {"mainFonts", Reason::withoutName, 1},
                                                                {"locations", Reason::notAnEntry, 1},
                                                                {"fontData", Reason::withoutName, 1}}));
    EXPECT_EQ(backup.tags, (std::vector<TagDescriptor>{{Tag::custom("Sans"), {"A"}}}));
    EXPECT_EQ(*backup.families, (std::vector<FamilyDescriptor>{{"Good", {}}}));
    EXPECT_EQ(*backup.mainFonts, (std::vector<FontDescriptor>{{"B", 2}}));
    EXPECT_EQ(*backup.locations, std::vector<std::string>{"/fonts"});
    EXPECT_EQ(*backup.fontData, (std::vector<FontDataDescriptor>{{{"C", 1}, "kept"}}));
}

TEST(TagBackupReading, RejectsWholeDocuments)
{
    struct Case {
        const char* name;
        std::string document;
        TagBackup::ReadError expected;
    };
    const std::vector<Case> cases{
        {"no meta at version 5", R"({"version": 5, "date": 0, "tags": []})", TagBackup::ReadError::invalid},
        {"a float in digests", R"({"version": 5, "date": 0, "meta": {"digests": [1.5]}, "tags": []})",
         TagBackup::ReadError::invalid},
        {"no tags", R"({"version": 5, "date": 0, "meta": {}})", TagBackup::ReadError::invalid},
        {"tags not an array", R"({"version": 5, "date": 0, "meta": {}, "tags": {}})", TagBackup::ReadError::invalid},
        {"date as text", R"({"version": 5, "date": "today", "meta": {}, "tags": []})", TagBackup::ReadError::invalid},
        {"a huge date", R"({"version": 5, "date": 1e300, "meta": {}, "tags": []})", TagBackup::ReadError::invalid},
        {"families not an array", R"({"version": 5, "date": 0, "meta": {}, "tags": [], "families": 3})",
         TagBackup::ReadError::invalid},
        {"top level array", R"([1, 2])", TagBackup::ReadError::invalid},
        {"no JSON", "backup", TagBackup::ReadError::invalid},
        {"nested too deep",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [], "x": )" + std::string(40, '[') + std::string(40, ']') + "}",
         TagBackup::ReadError::tooDeep},
        {"too large", std::string(TagBackup::maxDocumentBytes + 1, ' '), TagBackup::ReadError::tooLarge},
        // Small enough in bytes, but each value costs a node of the tree (in
        // lists that each keep within their own bound).
        {"too many values", R"({"version": 5, "date": 0, "meta": {}, "tags": [], "x": [[0)" + [] {
             std::string zeros;
             for (std::size_t i = 1; i <= TagBackup::maxValues; ++i)
                 zeros += i % (TagBackup::maxListEntries / 2) == 0 ? "],[0" : ",0";
             return zeros;
         }() + "]]}",
         TagBackup::ReadError::tooLarge},
        // Few bytes each, but each entry of a list costs a record.
        {"one list longer than any library's",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [], "families": [{})" + [] {
             std::string entries;
             for (std::size_t i = 0; i < TagBackup::maxListEntries; ++i)
                 entries += ",{}";
             return entries;
         }() + "]}",
         TagBackup::ReadError::tooMany},
        {"more tags than a library holds",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [{})" + [] {
             std::string entries;
             for (std::size_t i = 0; i < TagBackup::maxTags; ++i)
                 entries += ",{}";
             return entries;
         }() + "]}",
         TagBackup::ReadError::tooManyTags},
        // Counted as the scan passes them: a cut end that the parser would
        // report is never reached, nor is a single tag decoded.
        {"more tags than a library holds, the document cut after them",
         R"({"version": 5, "date": 0, "meta": {}, "tags": [{})" + [] {
             std::string entries;
             for (std::size_t i = 0; i < TagBackup::maxTags; ++i)
                 entries += R"(,{"tag": {"name": "T"}, "fonts": [1, [2]]})";
             return entries;
         }() + R"(], "families": [)",
         TagBackup::ReadError::tooManyTags},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            readBackupText(c.document);
            ADD_FAILURE() << "accepted";
        } catch (const Error<TagBackup::ReadError>& error) {
            EXPECT_EQ(error.code, c.expected);
        }
    }
}

TagBackup fullTagBackupFixture()
{
    TagBackup backup;
    backup.date = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'250));
    backup.meta.digests = {1, 2};
    backup.tags = {{Tag::custom("Zeta"), {"b", "A", "a"}},
                   {Tag::custom("alpha"), {}},
                   {Tag::inverse(Tag::custom("beta")), {"x"}}};
    backup.families = std::vector<FamilyDescriptor>{{"Zed", {{"b", 2}, {"a", 5}, {"a", -5}}}, {"Ab", {}}};
    backup.mainFonts = std::vector<FontDescriptor>{{"m", std::numeric_limits<std::int64_t>::max()},
                                                   {"m", std::numeric_limits<std::int64_t>::min()}};
    backup.locations = std::vector<std::string>{"/home/a/Fonts", "/data/Fonts"};
    backup.fontData = std::vector<FontDataDescriptor>{{{"n", 1}, "note"}, {{"c", 1}, std::nullopt}};
    return backup;
}

TEST(TagBackupWriting, RoundTripsInBothModes)
{
    const TagBackup backup = fullTagBackupFixture();
    const TagBackup compact = TagBackup::decoded(backup.encoded(false));
    EXPECT_EQ(compact.tags, backup.tags);
    EXPECT_EQ(compact.families, backup.families);
    EXPECT_EQ(compact.mainFonts, backup.mainFonts);
    EXPECT_EQ(compact.locations, backup.locations);
    EXPECT_EQ(compact.fontData, backup.fontData);
    EXPECT_EQ(compact.meta, backup.meta);
    // Seconds as a JSON double keep the fraction to well under a microsecond.
    EXPECT_LT(std::chrono::abs(compact.date - backup.date), std::chrono::microseconds(1));

    const TagBackup pretty = TagBackup::decoded(backup.encoded(true));
    EXPECT_EQ(pretty.mainFonts, backup.sorted().mainFonts);
    EXPECT_EQ(pretty.tags, backup.sorted().tags);
}

TEST(TagBackupWriting, PrettyOutputIsSortedIndentedAndKeepsSlashes)
{
    const TagBackup backup = fullTagBackupFixture();
    const std::string pretty = backup.encoded(true);
    const std::string compact = backup.encoded(false);
    EXPECT_NE(pretty.find("\n  \"date\""), std::string::npos);
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    for (const auto& text : {pretty, compact}) {
        EXPECT_NE(text.find("\"/home/a/Fonts\""), std::string::npos);
        EXPECT_EQ(text.find("\\/"), std::string::npos);
    }
    // Document keys in ascending order.
    std::size_t last = 0;
    for (const char* key : {"\"date\"", "\"families\"", "\"fontData\"", "\"locations\"", "\"mainFonts\"", "\"meta\"",
                            "\"tags\"", "\"version\""}) {
        const auto at = pretty.find(std::string("\n  ") + key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }

    const TagBackup sorted = backup.sorted();
    ASSERT_EQ(sorted.tags.size(), 3u);
    EXPECT_EQ(sorted.tags[0].tag, Tag::custom("alpha"));
    EXPECT_EQ(sorted.tags[1].tag, Tag::inverse(Tag::custom("beta")));
    EXPECT_EQ(sorted.tags[2].tag, Tag::custom("Zeta"));
    EXPECT_EQ(sorted.tags[2].fonts, (std::vector<std::string>{"A", "a", "b"}));
    EXPECT_EQ(*sorted.families, (std::vector<FamilyDescriptor>{{"Ab", {}}, {"Zed", {{"a", -5}, {"a", 5}, {"b", 2}}}}));
    EXPECT_EQ((*sorted.mainFonts)[0].digest, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(*sorted.locations, (std::vector<std::string>{"/data/Fonts", "/home/a/Fonts"}));
    EXPECT_EQ((*sorted.fontData)[0].font.name, "c");
    EXPECT_EQ(sorted.meta, backup.meta);

    // Sorting a tag's fonts keeps each with its file.
    TagBackup placed;
    placed.tags = {{Tag::custom("S"), {"b", "a", "c"}, {{"2", "/b"}, {"1", "/a"}, {"3", "/c"}}}};
    EXPECT_EQ(placed.sorted().tags[0],
              (TagDescriptor{Tag::custom("S"), {"a", "b", "c"}, {{"1", "/a"}, {"2", "/b"}, {"3", "/c"}}}));
}

TEST(TagBackupWriting, AbsentListsStayAbsentAndEmptyOnesAreWritten)
{
    TagBackup backup;
    backup.families = std::vector<FamilyDescriptor>{};
    backup.fontData = std::vector<FontDataDescriptor>{{{"A", 1}, std::nullopt}};
    for (const bool pretty : {false, true}) {
        SCOPED_TRACE(pretty);
        const json written = json::parse(backup.encoded(pretty));
        EXPECT_TRUE(written.at("families").is_array());
        EXPECT_TRUE(written.at("families").empty());
        EXPECT_FALSE(written.contains("mainFonts"));
        EXPECT_FALSE(written.contains("locations"));
        EXPECT_FALSE(written.at("fontData").at(0).contains("notes"));
        EXPECT_EQ(written.at("meta"), json::parse(R"({"digests": []})"));
    }
}

TEST(TagBackupWriting, CanonicalStringOrderComposesFirst)
{
    TagBackup backup;
    // "e" + combining acute composes to U+00E9, which sorts after "f" by code point.
    backup.locations = std::vector<std::string>{"e\xCC\x81", "f"};
    EXPECT_EQ(*backup.sorted().locations, (std::vector<std::string>{"f", "e\xCC\x81"}));
}

} // namespace
