// The one reader of outside JSON: each bound refuses what passes it, before
// anything is built, and documents within the bounds read as the plain parser
// reads them.

#include "foundation/BoundedJson.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

std::string repeatedJson(const std::string& piece, std::size_t count, const std::string& separator = "")
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += (i ? separator : "") + piece;
    return text;
}

enum class BoundedJsonTestError { tooLarge, tooDeep, invalid };

} // namespace

TEST(BoundedJson, EachBoundRefusesWhatPassesIt)
{
    const JsonBounds bounds{1000, 4, 20};
    struct Case {
        const char* label;
        std::string text;
        std::optional<JsonRefusal> refusal;
    };
    const Case cases[] = {
        {"within", R"({"a": [1, 2, {"b": "x"}], "c": null})", std::nullopt},
        {"at the depth", "[[[[1]]]]", std::nullopt},
        {"one level deeper", "[[[[[1]]]]]", JsonRefusal::tooDeep},
        {"deep but unbalanced", std::string(100000, '['), JsonRefusal::tooLarge},
        {"at the size", "\"" + std::string(998, 'x') + "\"", std::nullopt},
        {"one byte larger", "\"" + std::string(999, 'x') + "\"", JsonRefusal::tooLarge},
        {"values at the bound", "[" + repeatedJson("1", 19, ",") + "]", std::nullopt},
        {"one value more", "[" + repeatedJson("1", 20, ",") + "]", JsonRefusal::tooMany},
        {"keys count", "{" + repeatedJson(R"("k":1)", 10, ",") + "}", JsonRefusal::tooMany},
        {"empty objects count", "[" + repeatedJson("{}", 20, ",") + "]", JsonRefusal::tooMany},
        {"brackets inside texts do not nest", R"(["[[[[[[[[", "{{{{{{{\"]]"])", std::nullopt},
        {"no JSON", "[1,", JsonRefusal::invalid},
        {"trailing text", "[1] x", JsonRefusal::invalid},
        {"empty", "", JsonRefusal::invalid},
    };
    for (const auto& c : cases) {
        const JsonReadResult read = readBoundedJson(c.text, bounds);
        ASSERT_EQ(read.failure.has_value(), c.refusal.has_value()) << c.label;
        if (c.refusal)
            EXPECT_EQ(read.failure->refusal, *c.refusal) << c.label;
        else
            EXPECT_EQ(read.document, nlohmann::json::parse(c.text)) << c.label;
    }
}

// Each list and each object is bounded on its own; commas inside texts part nothing.
TEST(BoundedJson, EachContainerHoldsAtMostItsEntries)
{
    JsonBounds bounds{1000, 4, 100};
    bounds.maxEntries = 3;
    struct Case {
        const char* label;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {"a list at the bound", "[1, 2, 3]", false},
        {"a list one entry over", "[1, 2, 3, 4]", true},
        {"an object one member over", R"({"a": 1, "b": 2, "c": 3, "d": 4})", true},
        {"lists at the bound in a list at the bound", "[[1, 2, 3], [4, 5, 6], {\"a\": [7, 8, 9]}]", false},
        {"a list over the bound inside one within", "[[1, 2, 3, 4]]", true},
        {"the outer list counts after an inner one closes", "[[1, 2, 3], 4, 5, 6]", true},
        {"commas inside a text", R"(["a,b,c,d,e"])", false},
    };
    for (const auto& c : cases) {
        const JsonReadResult read = readBoundedJson(c.text, bounds);
        ASSERT_EQ(read.failure.has_value(), c.refused) << c.label;
        if (c.refused)
            EXPECT_EQ(read.failure->refusal, JsonRefusal::tooManyEntries) << c.label;
        else
            EXPECT_EQ(read.document, nlohmann::json::parse(c.text)) << c.label;
    }
}

// The counted member's list has a bound of its own, checked as the scan
// passes it: only the top-level object's member of that name, however its
// elements nest, and never a text that spells the name.
TEST(BoundedJson, TheCountedMembersListHoldsAtMostItsBound)
{
    JsonBounds bounds{1000, 5, 200};
    bounds.countedMember = "tags";
    bounds.maxCounted = 3;
    struct Case {
        const char* label;
        std::string text;
        bool refused;
    };
    const Case cases[] = {
        {"at the bound", R"({"tags": [1, 2, 3]})", false},
        {"one over", R"({"tags": [1, 2, 3, 4]})", true},
        {"one over, after other members", R"({"a": [1, 2, 3, 4, 5], "b": "tags", "tags": [{}, {}, {}, {}]})", true},
        {"nested lists and objects count once each", R"({"tags": [[1, 2, 3, 4], {"a": 1, "b": 2, "c": 3, "d": 4}]})",
         false},
        {"a member of that name deeper down", R"({"x": {"tags": [1, 2, 3, 4]}})", false},
        {"another member's list", R"({"tagsx": [1, 2, 3, 4], "tag": [1, 2, 3, 4]})", false},
        {"the name as a value", R"({"a": "tags", "b": [1, 2, 3, 4]})", false},
        {"commas inside texts", R"({"tags": ["a,b,c,d,e"]})", false},
        {"a top-level list", R"([{"tags": 1}, 2, 3, 4])", false},
        {"cut short after the bound", R"({"tags": [1, 2, 3, 4, )", true},
    };
    for (const auto& c : cases) {
        const JsonReadResult read = readBoundedJson(c.text, bounds);
        if (c.refused) {
            ASSERT_TRUE(read.failure.has_value()) << c.label;
            EXPECT_EQ(read.failure->refusal, JsonRefusal::tooManyCounted) << c.label;
        } else {
            ASSERT_FALSE(read.failure.has_value()) << c.label << ": " << read.failure->message;
            EXPECT_EQ(read.document, nlohmann::json::parse(c.text)) << c.label;
        }
    }
}

// A million empty objects in one list (the parser's callback form walks the
// list at every object end, which made a 1.2 MB file take minutes) and a
// hundred thousand levels read as the bounds say, at once.
TEST(BoundedJson, HostileShapesWithinAndBeyondTheBounds)
{
    const std::string manyObjects = "[" + repeatedJson("{}", 1000000, ",") + "]";
    const JsonReadResult many = readBoundedJson(manyObjects, {manyObjects.size(), 4, 2000000});
    ASSERT_TRUE(many);
    EXPECT_EQ(many.document.size(), 1000000u);
    EXPECT_EQ(readBoundedJson(manyObjects, {manyObjects.size(), 4, 1000}).failure->refusal, JsonRefusal::tooMany);

    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const JsonReadResult tooDeep = readBoundedJson(deep, {deep.size(), 64, 1 << 20});
    ASSERT_FALSE(tooDeep);
    EXPECT_EQ(tooDeep.failure->refusal, JsonRefusal::tooDeep);
    EXPECT_NE(tooDeep.failure->message.find("64 levels"), std::string::npos);
}

TEST(BoundedJson, ThrowingFormCarriesTheCallersErrors)
{
    const JsonBounds bounds{100, 2, 10};
    const auto code = [&](const std::string& text) -> std::optional<BoundedJsonTestError> {
        try {
            parseBoundedJson(text, bounds, BoundedJsonTestError::tooLarge, BoundedJsonTestError::tooDeep, BoundedJsonTestError::invalid);
        } catch (const Error<BoundedJsonTestError>& error) {
            return error.code;
        }
        return std::nullopt;
    };
    EXPECT_EQ(code("[[1]]"), std::nullopt);
    EXPECT_EQ(code("[[[1]]]"), BoundedJsonTestError::tooDeep);
    EXPECT_EQ(code(std::string(101, ' ')), BoundedJsonTestError::tooLarge);
    EXPECT_EQ(code("[" + repeatedJson("1", 11, ",") + "]"), BoundedJsonTestError::tooLarge);
    EXPECT_EQ(code("{"), BoundedJsonTestError::invalid);
}
