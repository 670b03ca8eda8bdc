#include "foundation/FailableDecodable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using namespace glyphora;
using nlohmann::json;

namespace {

struct Entry {
    std::string name;
    int size = 0;
    bool operator==(const Entry&) const = default;
};

void from_json(const json& j, Entry& entry)
{
    j.at("name").get_to(entry.name);
    entry.size = j.value("size", 0);
}

// Rethrows a kept failure as the nlohmann exception it was, for its id.
int nlohmannErrorId(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const json::exception& e) {
        return e.id;
    } catch (...) {
        return -1;
    }
}

} // namespace

TEST(FailableDecodable, BadElementIsKeptAsItsErrorAndTheRestDecode)
{
    auto document = json::parse(R"([{"name": "A", "size": 1}, {"size": 2}, {"name": "C"}])");
    auto entries = document.get<std::vector<FailableDecodable<Entry>>>();

    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].decodedValue(), (Entry{"A", 1}));
    EXPECT_FALSE(entries[1].succeeded());
    EXPECT_EQ(entries[1].decodedValue(), std::nullopt);
    EXPECT_EQ(nlohmannErrorId(entries[1].error()), 403); // key not found
    EXPECT_EQ(entries[2].decodedValue(), (Entry{"C", 0}));
    EXPECT_EQ(entries[2].error(), nullptr);

    EXPECT_EQ(decodedValues(std::move(entries)), (std::vector<Entry>{{"A", 1}, {"C", 0}}));
}

TEST(FailableDecodable, EveryKindOfBadElementIsCaught)
{
    struct Case {
        const char* element;
        int errorId;
    };
    const Case cases[] = {
        {R"({"name": 5})", 302},      // wrong type inside the element
        {"null", 304},                // not an object at all
        {"17", 304},                  // a number in place of the object
        {R"(["name"])", 304},         // an array has no keys
        {"{}", 403},                  // required key missing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto document = json::parse(std::string("[") + c.element + R"(, {"name": "ok"}])");
        auto entries = document.get<std::vector<FailableDecodable<Entry>>>();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(nlohmannErrorId(entries[0].error()), c.errorId);
        EXPECT_TRUE(entries[1].succeeded());
    }
}

TEST(FailableDecodable, ScalarElementsDecodeThroughTheSameWrapper)
{
    auto values = decodedValues(json::parse(R"([1, "two", 3, null, 4.5, 5])").get<std::vector<FailableDecodable<int>>>());
    // 4.5 converts to an int as nlohmann converts numbers; text and null fail.
    EXPECT_EQ(values, (std::vector<int>{1, 3, 4, 5}));
}

TEST(FailableDecodable, ContainerThatIsNotAListStillFails)
{
    // Only elements are forgiven: a document of the wrong shape is an error of its own.
    auto document = json::parse(R"({"name": "A"})");
    EXPECT_THROW(document.get<std::vector<FailableDecodable<Entry>>>(), json::type_error);
}
