#include "library/TagDescriptor.h"

#include "TagTestLibrary.h"
#include "foundation/Error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

TEST(TagDescriptorCoding, ReadsNamesOrFontRecords)
{
    struct Case {
        const char* name;
        const char* document;
        TagDescriptor expected;
    };
    const std::vector<Case> cases{
        {"no fonts", R"({"tag": {"name": "Serif"}, "fonts": []})", {Tag::custom("Serif"), {}}},
        {"names, order and duplicates kept", R"({"tag": {"name": "Serif"}, "fonts": ["B-Bold", "A", "B-Bold"]})",
         {Tag::custom("Serif"), {"B-Bold", "A", "B-Bold"}}},
        {"font records give their names in order",
         R"({"tag": {"name": "Serif"}, "fonts": [{"name": "B-Bold", "digest": 7}, {"name": "A", "digest": 2}]})",
         {Tag::custom("Serif"), {"B-Bold", "A"}}},
        {"an empty array of records", R"({"tag": {"name": "Serif"}, "fonts": []})", {Tag::custom("Serif"), {}}},
        {"extra members are ignored", R"({"version": 9, "tag": {"name": "Serif", "x": 1}, "fonts": ["A"], "date": "x"})",
         {Tag::custom("Serif"), {"A"}}},
        {"an inverse tag", R"({"tag": {"name": "!glyphora/active"}, "fonts": ["A"]})", {Tag::inverse(Tag::active()), {"A"}}},
        {"a folder below a linked folder", R"({"tag": {"name": "/home/u/Fonts///Serif/Old"}, "fonts": []})",
         {Tag::subdir("/home/u/Fonts", "Serif/Old"), {}}},
        {"files, one per font", R"({"tag": {"name": "S"}, "fonts": ["A", "B"],
          "files": [{"id": "1", "path": "/f/a.ttf"}, {"path": "/f/b.ttf", "id": 7}]})",
         {Tag::custom("S"), {"A", "B"}, {{"1", "/f/a.ttf"}, {"", "/f/b.ttf"}}}},
        {"files of another count are ignored", R"({"tag": {"name": "S"}, "fonts": ["A", "B"],
          "files": [{"id": "1", "path": "/f/a.ttf"}]})",
         {Tag::custom("S"), {"A", "B"}}},
        {"files that are no objects are ignored", R"({"tag": {"name": "S"}, "fonts": ["A"], "files": ["/f/a.ttf"]})",
         {Tag::custom("S"), {"A"}}},
        {"files that are no list are ignored", R"({"tag": {"name": "S"}, "fonts": ["A"], "files": {"id": "1"}})",
         {Tag::custom("S"), {"A"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(json::parse(c.document).get<TagDescriptor>(), c.expected);
    }
}

TEST(TagDescriptorCoding, WritesPlainNamesAndReadsItsOwnOutputBack)
{
    const std::vector<TagDescriptor> descriptors{
        {Tag::custom("Clients/Acme"), {}},
        {Tag::inverse(Tag::custom("Serif")), {"A", "A", "B"}},
        {Tag::subdir("/home/u/Fonts", "Serif"), {"C"}},
        {Tag::fromDirectoryPath("/home/u/Fonts"), {"D"}},
    };
    for (const auto& descriptor : descriptors) {
        SCOPED_TRACE(descriptor.tag.name());
        const json written = descriptor;
        EXPECT_EQ(written, json({{"tag", {{"name", descriptor.tag.name()}}}, {"fonts", descriptor.fonts}}));
        EXPECT_EQ(json::parse(written.dump()).get<TagDescriptor>(), descriptor);
    }

    // Files are written beside the names, one per font, and read back.
    const TagDescriptor placed{Tag::custom("S"), {"A", "B"}, {{"1", "/f/a.ttf"}, {"2", ""}}};
    const json written = placed;
    EXPECT_EQ(written["files"], json::parse(R"([{"id": "1", "path": "/f/a.ttf"}, {"id": "2", "path": ""}])"));
    EXPECT_EQ(json::parse(written.dump()).get<TagDescriptor>(), placed);

    // Read from records, written again as names.
    const auto fromRecords =
        json::parse(R"({"tag": {"name": "Serif"}, "fonts": [{"name": "A", "digest": 1}]})").get<TagDescriptor>();
    EXPECT_EQ(json(fromRecords)["fonts"], json::parse(R"(["A"])"));
}

TEST(TagDescriptorCoding, AWrongFontsShapeFailsWithTheFontRecordsError)
{
    struct Case {
        const char* name;
        const char* document;
        // A part of the font-record reading's message (the names reading says
        // something else for each of these).
        const char* message;
    };
    const std::vector<Case> cases{
        {"missing", R"({"tag": {"name": "Serif"}})", "key 'fonts' not found"},
        {"a string", R"({"tag": {"name": "Serif"}, "fonts": "A"})", "type must be array, but is string"},
        {"names and records mixed", R"({"tag": {"name": "Serif"}, "fonts": ["A", {"name": "B", "digest": 1}]})",
         "a font descriptor must be an object or an array, but is string"},
        {"a record without digest", R"({"tag": {"name": "Serif"}, "fonts": [{"name": "B"}]})", "key 'digest' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)json::parse(c.document).get<TagDescriptor>();
            ADD_FAILURE() << "decoded";
        } catch (const json::exception& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.message));
        }
    }
}

TEST(TagDescriptorCoding, ATagNameThatIsNoTagFailsWithThatName)
{
    for (const char* fonts : {R"(, "fonts": ["A"])", R"(, "fonts": 3)", ""}) {
        SCOPED_TRACE(fonts);
        const std::string document = std::string(R"({"tag": {"name": " # "})") + fonts + "}";
        try {
            (void)json::parse(document).get<TagDescriptor>();
            ADD_FAILURE() << "decoded";
        } catch (const Error<Tag::DecodeError>& error) {
            EXPECT_EQ(error.code, Tag::DecodeError::couldNotDecode);
            EXPECT_EQ(error.message(), " # ");
        }
    }
    EXPECT_THROW((void)json::parse(R"({"fonts": []})").get<TagDescriptor>(), json::exception);
    EXPECT_THROW((void)json::parse(R"(["Serif", []])").get<TagDescriptor>(), json::exception);
}

TEST(TagDescriptorCoding, EqualityIsOrderAndCountSensitive)
{
    const TagDescriptor base{Tag::custom("Serif"), {"A", "B"}};
    EXPECT_EQ(base, (TagDescriptor{Tag::custom("Serif"), {"A", "B"}}));
    EXPECT_NE(base, (TagDescriptor{Tag::custom("Serif"), {"B", "A"}}));
    EXPECT_NE(base, (TagDescriptor{Tag::custom("Serif"), {"A", "B", "B"}}));
    EXPECT_NE(base, (TagDescriptor{Tag::custom("Serif"), {"a", "B"}}));
    EXPECT_NE(base, (TagDescriptor{Tag::inverse(Tag::custom("Serif")), {"A", "B"}}));
    // The same id, another case of tag.
    EXPECT_NE((TagDescriptor{Tag::custom("//x"), {}}), (TagDescriptor{Tag::directory("//x"), {}}));
}

} // namespace
