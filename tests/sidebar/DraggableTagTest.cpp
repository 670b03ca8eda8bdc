#include "sidebar/DraggableTag.h"

#include "LogFileCapture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::LogCapture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

const char* const decodeMessage = "Could not decode pasteboard property list";

TEST(DraggableTag, EveryKindOfTagSurvivesADragInOrder)
{
    const std::vector<Tag> dragged{
        Tag::inverse(Tag::active()),
        Tag::subdir("/home/u/Fonts", "Serif/Old"),
        Tag::custom("Clients/Acme"),
        Tag::fromDirectoryPath("/home/u/Fonts"),
        Tag::inverse(Tag::custom("a \"quoted\" name")),
        Tag::quickCollection(),
    };
    EXPECT_EQ(DraggableTag::tags(DraggableTag::payload(dragged)), dragged);
    EXPECT_THAT(DraggableTag::tags(DraggableTag::payload({})), IsEmpty());

    // One item is the object {"tag": {"name": stored name}}.
    const auto item = DraggableTag(Tag::subdir("/home/u/Fonts", "Serif")).pasteboardPropertyList(DraggableTag::pasteboardType);
    ASSERT_TRUE(item);
    EXPECT_EQ(nlohmann::json::parse(*item), nlohmann::json::parse(R"({"tag": {"name": "/home/u/Fonts///Serif"}})"));
}

TEST(DraggableTag, AnotherTypeGivesNothing)
{
    LogCapture log;
    EXPECT_FALSE(DraggableTag(Tag::custom("Serif")).pasteboardPropertyList("text/plain"));
    EXPECT_EQ(log.count("Unexpected pasteboard type to encode"), 1u);

    // Reading under another type is refused without a word.
    const std::string item = R"({"tag": {"name": "Serif"}})";
    EXPECT_FALSE(DraggableTag::fromPasteboardPropertyList(item, "text/plain"));
    EXPECT_EQ(log.count(decodeMessage), 0u);
    const auto read = DraggableTag::fromPasteboardPropertyList(item, DraggableTag::pasteboardType);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tag(), Tag::custom("Serif"));
}

TEST(DraggableTag, ATagThatCannotBeWrittenIsLeftOutOfTheDrag)
{
    LogCapture log;
    // A linked folder whose path is no UTF-8: JSON cannot carry its name, and
    // any replacement would read back as another folder.
    const Tag unwritable = Tag::fromDirectoryPath("/home/u/Fonts\xff");
    EXPECT_FALSE(DraggableTag(unwritable).pasteboardPropertyList(DraggableTag::pasteboardType));
    EXPECT_EQ(DraggableTag::tags(DraggableTag::payload({Tag::custom("A"), unwritable, Tag::custom("B")})),
              (std::vector<Tag>{Tag::custom("A"), Tag::custom("B")}));
    EXPECT_EQ(log.count("Could not encode pasteboard property list"), 2u);
    EXPECT_EQ(log.count(decodeMessage), 0u);
}

TEST(DraggableTag, UnreadableItemsAreLeftOutAndLoggedTheOthersKept)
{
    LogCapture log;
    const char* payload = R"([
        {"tag": {"name": "A"}},
        {"tag": {"name": " # "}},
        "Serif",
        {"tag": "Serif"},
        {"tag": {"name": 3}},
        {"name": "Serif"},
        {"tag": {"name": "!B"}, "extra": true}
    ])";
    EXPECT_THAT(DraggableTag::tags(payload), ElementsAre(Tag::custom("A"), Tag::inverse(Tag::custom("B"))));
    EXPECT_EQ(log.count(decodeMessage), 5u);

    EXPECT_FALSE(DraggableTag::fromPasteboardPropertyList("\"Serif\"", DraggableTag::pasteboardType));
    EXPECT_FALSE(DraggableTag::fromPasteboardPropertyList("not JSON", DraggableTag::pasteboardType));
    EXPECT_EQ(log.count(decodeMessage), 7u);
}

TEST(DraggableTag, APayloadThatIsNoListGivesNoTags)
{
    for (const char* payload : {"", "Serif", R"({"tag": {"name": "A"}})", "[{\"tag\": "}) {
        SCOPED_TRACE(payload);
        LogCapture log;
        EXPECT_THAT(DraggableTag::tags(payload), IsEmpty());
        EXPECT_EQ(log.count(decodeMessage), 1u);
    }
}

} // namespace
