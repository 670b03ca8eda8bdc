#include "lists/GridSelection.h"

#include "library/EmptyContainer.h"
#include "library/FontSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using Click = GridSelection::Click;

namespace {

ManagedFont selectionFont(const std::string& id)
{
    ManagedFont font;
    font.id = id;
    return font;
}

// The fonts a grid shows, one per row, answering what the selection asks.
class ShownFonts final : public Container {
public:
    explicit ShownFonts(const std::vector<std::string>& ids)
    {
        for (const std::string& id : ids)
            rows_.push_back(selectionFont(id));
    }
    std::size_t count() const override { return rows_.size(); }
    const std::vector<Tag>& providingTags() const override { return empty_.providingTags(); }
    const Ordering& ordering() const override { return empty_.ordering(); }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return empty_.notifier(); }
    std::optional<FontItem> item(std::size_t) const override { return std::nullopt; }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override { return StoredCollection<ManagedFont>(rows_); }
    StoredCollection<ManagedFont> primaries() const override { return managedFonts(); }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { return empty_.resolver(); }
    ManagedFont managed(std::size_t row) const override { return rows_.at(row); }
    std::vector<ManagedFont> managedList(std::size_t row) const override { return {rows_.at(row)}; }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont&, const Tag&) const override { return false; }
    std::optional<std::size_t> index(const std::string&) const override { return std::nullopt; }
    void fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion) const override {}
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>& ids) const override
    {
        std::vector<ManagedFont> found;
        for (const ManagedFont& font : rows_)
            if (ids.contains(font.id))
                found.push_back(font);
        return found;
    }

private:
    std::vector<ManagedFont> rows_;
    EmptyContainer empty_;
};

// The ids the selection holds among the shown fonts, in row order.
std::vector<std::string> selectedIDs(const GridSelection& selection)
{
    std::vector<std::string> ids;
    for (std::size_t row = 0; row < selection.container->count(); ++row)
        if (selection.isSelected(row))
            ids.push_back(selection.container->managed(row).id);
    return ids;
}

struct SelectionFixture {
    std::shared_ptr<Container> shown = std::make_shared<ShownFonts>(std::vector<std::string>{"a", "b", "c", "d", "e"});
    std::shared_ptr<FontSet> quickCollection = std::make_shared<FontSet>();
};

} // namespace

TEST(GridSelection, ClicksInTheOrdinaryMode)
{
    struct Step {
        std::size_t row;
        Click kind;
        std::optional<std::size_t> anchor;
        std::vector<std::string> selected;
    };
    const std::vector<Step> steps = {
        {1, Click::plain, std::nullopt, {"b"}},
        {3, Click::plain, 1, {"d"}},
        {1, Click::extend, 3, {"b", "c", "d"}},
        {2, Click::toggle, 1, {"b", "d"}},
        {4, Click::toggle, 2, {"b", "d", "e"}},
        // An anchor that is gone extends from the row itself.
        {0, Click::extend, 17, {"a", "b", "d", "e"}},
        {2, Click::plain, 0, {"c"}},
        {9, Click::plain, 2, {"c"}},
    };
    SelectionFixture fixture;
    GridSelection selection(fixture.shown, fixture.quickCollection, false);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        selection.click(steps[i].row, steps[i].kind, steps[i].anchor);
        EXPECT_EQ(selectedIDs(selection), steps[i].selected) << "step " << i;
    }
    EXPECT_TRUE(fixture.quickCollection->isEmpty()) << "selecting collects nothing";

    // Showing other fonts drops the selection.
    selection.setContainer(std::make_shared<ShownFonts>(std::vector<std::string>{"c", "f"}));
    EXPECT_TRUE(selectedIDs(selection).empty());
}

TEST(GridSelection, InCollectionModeSelectingIsCollecting)
{
    SelectionFixture fixture;
    fixture.quickCollection->add({selectionFont("x")});
    GridSelection selection(fixture.shown, fixture.quickCollection, true);
    EXPECT_EQ(selection.selection, fixture.quickCollection);

    selection.click(1, Click::plain, std::nullopt);
    selection.click(3, Click::plain, 1);
    EXPECT_EQ(selectedIDs(selection), (std::vector<std::string>{"b", "d"}));
    // A plain click on a collected font lets it go; the others stay.
    selection.click(1, Click::plain, 3);
    EXPECT_EQ(selectedIDs(selection), (std::vector<std::string>{"d"}));
    EXPECT_TRUE(fixture.quickCollection->contains(selectionFont("d")));

    // Other fonts shown: the collected ones stay collected.
    selection.setContainer(std::make_shared<ShownFonts>(std::vector<std::string>{"d", "e", "x"}));
    EXPECT_EQ(selectedIDs(selection), (std::vector<std::string>{"d", "x"}));

    // Deselecting all lets go of the shown fonts only.
    selection.setContainer(fixture.shown);
    selection.selectAll();
    EXPECT_EQ(fixture.quickCollection->ids().size(), 6u);
    selection.deselectAll();
    EXPECT_EQ(fixture.quickCollection->ids(), (std::unordered_set<std::string>{"x"}));
}

TEST(GridSelection, SwitchingModes)
{
    SelectionFixture fixture;
    fixture.quickCollection->add({selectionFont("b"), selectionFont("e"), selectionFont("x")});
    GridSelection selection(fixture.shown, fixture.quickCollection, false);
    selection.click(0, Click::plain, std::nullopt);

    // Into collection mode: the private selection goes, the collection shows.
    selection.isCollectionMode = true;
    selection.applyMode();
    EXPECT_EQ(selection.selection, fixture.quickCollection);
    EXPECT_EQ(selectedIDs(selection), (std::vector<std::string>{"b", "e"}));

    // Out of it: exactly the collected fonts that are shown are selected,
    // and selecting no longer collects.
    selection.isCollectionMode = false;
    selection.applyMode();
    EXPECT_NE(selection.selection, fixture.quickCollection);
    EXPECT_EQ(selectedIDs(selection), (std::vector<std::string>{"b", "e"}));
    EXPECT_FALSE(selection.selection->contains(selectionFont("x")));
    selection.deselectAll();
    EXPECT_TRUE(selectedIDs(selection).empty());
    EXPECT_EQ(fixture.quickCollection->ids().size(), 3u);
}
