#include "parsing/GSUB.h"

#include "GSUBTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace glyphora {
namespace {

using namespace testing;
using T = GSUB::LookupType;

TEST(GSUBModel, LookupTypesExistFrom1To8)
{
    EXPECT_EQ(GSUB::lookupType(0), std::nullopt);
    EXPECT_EQ(GSUB::lookupType(9), std::nullopt);
    EXPECT_EQ(GSUB::lookupType(0xFFFF), std::nullopt);
    EXPECT_EQ(GSUB::lookupType(1), T::single);
    EXPECT_EQ(GSUB::lookupType(5), T::context);
    EXPECT_EQ(GSUB::lookupType(7), T::extensionSubstitution);
    EXPECT_EQ(GSUB::lookupType(8), T::reverseChainingContextSingle);
    for (std::uint16_t raw = 1; raw <= 8; ++raw) {
        EXPECT_EQ(static_cast<std::uint16_t>(*GSUB::lookupType(raw)), raw);
        EXPECT_EQ(std::hash<T>{}(*GSUB::lookupType(raw)), std::hash<T>{}(static_cast<T>(raw)));
    }
}

struct GroupsCase {
    const char* name;
    In input;
    In::Groups expected;
};

void PrintTo(const GroupsCase& c, std::ostream* out)
{
    *out << c.name;
}

class GSUBInputGroups : public ::testing::TestWithParam<GroupsCase> {};

TEST_P(GSUBInputGroups, ListEveryPositionAsASet)
{
    EXPECT_EQ(GetParam().input.groups(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(GSUBModel, GSUBInputGroups,
    ::testing::Values(GroupsCase {"Single", In::single(5), {{}, {set({5})}, {}}},
        GroupsCase {"Sequence", In::sequence({1}, {2, 3}, {}), {{set({1})}, {set({2}), set({3})}, {}}},
        GroupsCase {"GroupSequence", In::groupSequence({anyGlyph}, {set({2, 3})}, {set({})}),
            {{anyGlyph}, {set({2, 3})}, {set({})}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GSUBModel, TextFormsForLogLines)
{
    EXPECT_EQ((Substitution {{5}, In::single(5), Out::single(9)}).description(), "S(5 -> 9)");
    EXPECT_EQ((Substitution {{1}, In::sequence({4}, {1, 2}, {}), Out::any({3, 4})}).description(),
        "S(seq [4] [1, 2] [] -> any [3, 4])");
    EXPECT_EQ((Substitution {{1}, In::groupSequence({anyGlyph}, {set({1, 2})}, {set({})}), Out::sequence({})})
                  .description(),
        "S(grp [*] [[1, 2]] [[]] -> seq [])");
    EXPECT_EQ(Out::lookups({{1, 4}, {0, 2}}).description(), "{subs [(1, 4), (0, 2)]}");
    EXPECT_EQ(Out::lookups({}).description(), "{subs []}");
}

} // namespace
} // namespace glyphora
