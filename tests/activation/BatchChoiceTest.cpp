#include "activation/BatchChoice.h"

#include <gtest/gtest.h>

using namespace glyphora;

TEST(BatchChoiceTest, ConflictingFilesGoInPreferenceOrderWhileTheyBringNoTakenName)
{
    using Names = std::vector<std::vector<std::string>>;
    struct Case {
        const char* label;
        Names names;
        std::vector<int> rank; // lower is preferred
        std::vector<std::size_t> ahead;
        std::vector<std::size_t> leftOut;
    };
    const Case cases[] = {
        {"all distinct keep their order", {{"A"}, {"B"}, {"C"}}, {2, 1, 0}, {0, 1, 2}, {}},
        {"three copies: only the preferred", {{"X"}, {"X"}, {"X"}}, {1, 0, 2}, {1}, {0, 2}},
        {"collection loses entirely to a preferred single", {{"X", "Y"}, {"Y"}, {"Z"}}, {1, 0, 0}, {2, 1}, {0}},
        {"preferred collection wins over the single", {{"X", "Y"}, {"Y"}}, {0, 1}, {0}, {1}},
        {"a name twice in one file is no conflict", {{"X", "X"}, {"Y"}}, {1, 0}, {0, 1}, {}},
        {"ties keep their order", {{"X"}, {"X"}}, {0, 0}, {0}, {1}},
    };
    for (const auto& c : cases) {
        const BatchChoice choice =
            chooseAmongConflicts(c.names, [&](std::size_t a, std::size_t b) { return c.rank[a] < c.rank[b]; });
        EXPECT_EQ(choice.ahead, c.ahead) << c.label;
        EXPECT_EQ(choice.leftOut, c.leftOut) << c.label;
    }
}
