#include "ui/base/qt/TitlesInView.h"

#include <gtest/gtest.h>

#include <vector>

using namespace glyphora;

namespace {

// The names are read once after each invalidate(), when next asked; the
// version moves only when they differ from the names read before.
TEST(TitlesInView, TheVersionMovesWhenTheNamesInViewDiffer)
{
    std::vector<QString> shown = {QStringLiteral("Noto Sans R03"), QStringLiteral("Noto Sans R04")};
    int reads = 0;
    TitlesInView titles([&] {
        ++reads;
        return shown;
    });
    const std::uint64_t first = titles.version();
    EXPECT_EQ(titles.titles(), shown);
    EXPECT_EQ(reads, 1);

    struct Step {
        const char* what;
        std::vector<QString> names;
        bool moves;
    };
    const Step steps[] = {
        {"the same names again", shown, false},
        {"a name more", {QStringLiteral("Noto Sans R03"), QStringLiteral("Noto Sans R04"), QStringLiteral("Noto Serif")},
         true},
        {"the same names in another order",
         {QStringLiteral("Noto Serif"), QStringLiteral("Noto Sans R03"), QStringLiteral("Noto Sans R04")}, true},
        {"one name changed",
         {QStringLiteral("Noto Serif"), QStringLiteral("Noto Sans R03"), QStringLiteral("Noto Sans R05")}, true},
        {"nothing in view", {}, true},
        {"still nothing", {}, false},
    };
    std::uint64_t version = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        shown = step.names;
        const int readsBefore = reads;
        titles.invalidate();
        titles.invalidate();
        EXPECT_EQ(reads, readsBefore) << "read before asked";
        const std::uint64_t now = titles.version();
        EXPECT_EQ(now != version, step.moves);
        EXPECT_EQ(titles.titles(), step.names);
        EXPECT_EQ(titles.version(), now);
        EXPECT_EQ(reads, readsBefore + 1);
        version = now;
    }
}

} // namespace
