#include "sidebar/TagDisplayHistory.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

const GridScrollPos kScrolledDown{42, 0.5, std::nullopt};

struct HistoryStep {
    std::vector<Tag> tags;
    std::vector<Tag> shown;
    GridScrollPos current;
    GridScrollPos expected;
};

} // namespace

TEST(TagDisplayHistory, QuickCollectionAndBackRestoresThePositionOnce)
{
    const Tag a = Tag::custom("A"), b = Tag::custom("B"), c = Tag::custom("C");
    const Tag quick = Tag::quickCollection();
    const GridScrollPos start = GridScrollPos::top();
    struct Case {
        const char* name;
        std::vector<HistoryStep> steps;
    };
    const Case cases[] = {
        {"A, B → Quick Collection → A, B answers P, then the start",
         {{{quick}, {a, b}, kScrolledDown, start},
          {{a, b}, {quick}, start, kScrolledDown},
          {{quick}, {a, b}, start, start},
          {{a, b}, {quick}, start, start}}},
        {"another selection after the Quick Collection starts at the top and forgets A, B",
         {{{quick}, {a, b}, kScrolledDown, start}, {{c}, {quick}, start, start}, {{a, b}, {c}, start, start}}},
        {"same tags in another order are other tags", {{{quick}, {a, b}, kScrolledDown, start}, {{b, a}, {quick}, start, start}}},
        {"the Quick Collection among other tags is no Quick Collection",
         {{{quick, a}, {a, b}, kScrolledDown, start}, {{a, b}, {quick, a}, start, start}}},
        {"without the Quick Collection every change starts at the top", {{{a}, {b}, kScrolledDown, start}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TagDisplayHistory history;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& step = c.steps[i];
            EXPECT_EQ(history.scrollPosition(step.tags, step.shown, step.current), step.expected);
        }
    }
}
