#include "detail/CharacterGroupSummary.h"

#include <gtest/gtest.h>

#include <compare>
#include <map>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// A character group as the characters panel keys its map.
struct FakeCharGroup {
    std::string script;
    std::string localizedName() const { return "Script " + script; }
    friend auto operator<=>(const FakeCharGroup&, const FakeCharGroup&) = default;
};

TEST(CharacterGroupSummaries, OneSummaryPerGroupWithItsCount)
{
    const std::map<FakeCharGroup, std::vector<char32_t>> groups{
        {{"Latn"}, {U'a', U'b', U'c'}},
        {{"Grek"}, {U'α'}},
        {{"Cyrl"}, {U'ж', U'я'}},
    };
    const auto summaries = groupSummaries(groups);
    using Summary = CharacterGroupSummary<FakeCharGroup>;
    EXPECT_EQ(summaries, (std::vector<Summary>{
                             {{"Cyrl"}, "Script Cyrl", 2}, {{"Grek"}, "Script Grek", 1}, {{"Latn"}, "Script Latn", 3}}));
    EXPECT_TRUE(groupSummaries(std::map<FakeCharGroup, std::vector<char32_t>>{}).empty());
}

} // namespace
