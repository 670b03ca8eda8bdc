// Which rows of the font table a modification changes, and the height of the
// preview above the table.

#include "lists/FontTableRows.h"
#include "lists/OverviewTablePreview.h"

#include <gtest/gtest.h>

namespace glyphora {
namespace {

OutlineRepo::Item tableItem(const std::string& id, const std::string& shownName)
{
    ManagedFont font;
    font.id = id;
    font.displayName = shownName;
    font.imported = Date{};
    return {id, font, Tag::all(), std::nullopt};
}

OutlineRepo::Group tableGroup(std::vector<OutlineRepo::Item> items)
{
    return {"Family", "Family", "", std::move(items)};
}

} // namespace

TEST(FontTableRows, ModificationsNameTheirRowsAndShapeChangesAreSeen)
{
    using FontTableRows::GroupChange;
    const auto before = tableGroup({tableItem("a", "A"), tableItem("b", "B"), tableItem("c", "C")});
    struct Case {
        const char* name;
        OutlineRepo::Group after;
        GroupChange expected;
    };
    auto renamedHeader = before;
    renamedHeader.interfaceName = "Other";
    auto noted = before;
    noted.items[2].managed.notes = "note";
    const Case cases[] = {
        {"nothing shown changed", before, {false, false, {}}},
        {"one face renamed", tableGroup({tableItem("a", "A"), tableItem("b", "Bold"), tableItem("c", "C")}),
         {false, false, {1}}},
        {"a note", noted, {false, false, {2}}},
        {"the family renamed", renamedHeader, {true, false, {}}},
        {"a face removed", tableGroup({tableItem("a", "A"), tableItem("c", "C")}), {false, true, {}}},
        {"faces reordered", tableGroup({tableItem("b", "B"), tableItem("a", "A"), tableItem("c", "C")}),
         {false, true, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontTableRows::compare(before, c.after), c.expected) << c.name;
}

TEST(OverviewTablePreview, HeightFollowsThePointSizeWithAMinimum)
{
    struct Case {
        double size;
        bool autoSize;
        double width;
        double estimated;
        double height;
    };
    const Case cases[] = {
        {12, false, 500, 0, 84},   // 80.68 is below the minimum
        {48, false, 500, 0, 130},  // 130.72 cut down
        {100, false, 500, 0, 203}, // 203
        // Auto size, a preview narrower than the padding: scale 0, the minimum.
        {100, true, 20, 1000, 84},
        // Auto size, wide enough for the whole sample: scale 1.
        {100, true, 2000, 500, 203},
        // Auto size, half the room: 100 × 0.5 × 1.39 + 64 = 133.5.
        {100, true, 532, 1000, 133},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverviewTablePreview::height(c.size, c.autoSize, c.width, c.estimated), c.height) << c.size;
}

} // namespace glyphora

namespace glyphora {

TEST(OverviewTablePreview, OnlyAFontBecomingOrStayingActiveInAnotherWayPulses)
{
    using A = CellConfig::Activation;
    struct Case {
        const char* name;
        A before, after;
        std::optional<bool> pulse;
    };
    const Case cases[] = {
        {"none to full for the session", A::inactive(), A::full(true), true},
        {"hidden to half", A::hidden(), A::half(false), false},
        {"protected to full", A::isProtected(), A::full(false), false},
        {"unknown to half", A::unknown(), A::half(true), true},
        {"half to full", A::half(false), A::full(false), false},
        {"full to half", A::full(false), A::half(false), false},
        {"full, the session flag flips", A::full(false), A::full(true), true},
        {"unchanged", A::full(false), A::full(false), std::nullopt},
        {"full to none", A::full(false), A::inactive(), std::nullopt},
        {"half to hidden", A::half(true), A::hidden(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OverviewTablePreview::pulse(c.before, c.after), c.pulse) << c.name;
}

} // namespace glyphora
