// A sidebar tag row's state and how it looks: icons and title offsets,
// colours, opacity, the count, and refreshes batched once.

#include "library/Container.h"
#include "sidebar/SidebarIcons.h"
#include "sidebar/TagCellState.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

using Selection = TagCellState::Selection;
using Highlight = TagCellState::Highlight;
using Dragging = TagCellState::Dragging;
using State = TagCellState::State;
using Color = TagCellState::Color;

// A container whose count the test sets and whose changes it announces.
class CountingContainer final : public Container {
public:
    explicit CountingContainer(std::vector<Tag> tags) : tags_(std::move(tags)) {}
    std::size_t count() const override { return count_; }
    void setCount(std::size_t count)
    {
        count_ = count;
        notifier_->notify(CollectionChange{});
    }
    const std::vector<Tag>& providingTags() const override { return tags_; }
    const Ordering& ordering() const override { return ordering_; }
    bool isGrouping() const override { return false; }
    const std::shared_ptr<Notifier>& notifier() const override { return base_; }
    std::optional<FontItem> item(std::size_t) const override { return std::nullopt; }
    std::vector<FontItem> items() const override { return {}; }
    StoredCollection<ManagedFont> managedFonts() const override { return {}; }
    StoredCollection<ManagedFont> primaries() const override { return {}; }
    AnyResolvable<StoredCollection<ManagedFont>> resolver() const override { throw std::logic_error("unused"); }
    ManagedFont managed(std::size_t) const override { return {}; }
    std::vector<ManagedFont> managedList(std::size_t) const override { return {}; }
    Match tagMatch(std::size_t, const Tag&) const override { return Match::none; }
    bool isTagged(const ManagedFont&, const Tag&) const override { return false; }
    std::optional<std::size_t> index(const std::string&) const override { return std::nullopt; }
    void fontItem(const std::vector<std::size_t>&, FontItemConverter::Completion) const override {}
    std::vector<ManagedFont> count(const Tag&) const override { return {}; }
    std::vector<ManagedFont> filtered(const std::unordered_set<std::string>&) const override { return {}; }

private:
    std::vector<Tag> tags_;
    std::size_t count_ = 0;
    Ordering ordering_;
    std::shared_ptr<SimpleChangeNotifier> notifier_ = std::make_shared<SimpleChangeNotifier>();
    std::shared_ptr<Notifier> base_ = notifier_;
};

// A state that counts its refreshes and its count-only updates.
struct CountedCell {
    TagCellState state;
    int refreshes = 0;
    int countChanges = 0;
    CountedCell()
    {
        state.folderCheck = [](const Tag&) { return true; };
        state.onRefresh = [this] { ++refreshes; };
        state.onCountChanged = [this] { ++countChanges; };
    }
};

} // namespace

TEST(TagCellState, IconAndTitleOffsetFollowTheTagAndTheDrag)
{
    struct Case {
        const char* name;
        Tag tag;
        Selection selection;
        Dragging dragging;
        std::optional<std::string> icon;
        std::optional<Color> tint;
        double leading;
        double iconOffset;
    };
    const Case cases[] = {
        {"a custom tag has no icon", Tag::custom("Work"), Selection::none, Dragging::none, std::nullopt, std::nullopt, 5,
         1},
        {"adding onto a custom tag shows the feedback icon", Tag::custom("Work"), Selection::none, Dragging::adding,
         "addSmallTemplate", Color::Primary, 23, 1},
        {"removing", Tag::custom("Work"), Selection::primary, Dragging::removing, "removeSmallTemplate",
         Color::Secondary, 23, 1},
        {"nesting", Tag::custom("Work"), Selection::none, Dragging::nesting, "nestSmallTemplate",
         Color::SidebarActive, 23, 1},
        {"All has its own icon, tinted as a label", Tag::all(), Selection::none, Dragging::none, "gridTemplate",
         Color::SidebarLabel, 26, 0},
        {"a selected row's icon takes the active colour", Tag::active(), Selection::primary, Dragging::none,
         "activatedTemplate", Color::SidebarActive, 26, 0},
        {"feedback over a row with its own icon keeps the icon's offset", Tag::quickCollection(), Selection::none,
         Dragging::adding, "addSmallTemplate", Color::Primary, 26, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountedCell cell;
        cell.state.performBatchUpdates([&](TagCellState& state) {
            state.setFontTag(c.tag);
            state.setState(State::selected(c.selection));
            state.setState(State::dragging(c.dragging));
        });
        EXPECT_EQ(cell.state.icon() ? std::optional(cell.state.icon()->name) : std::nullopt, c.icon);
        EXPECT_EQ(cell.state.iconTint(), c.tint);
        EXPECT_EQ(cell.state.titleLeading(), c.leading);
        EXPECT_EQ(cell.state.iconVerticalOffset(), c.iconOffset);
    }
}

TEST(TagCellState, TitleAndCountColoursFollowTheTable)
{
    struct Case {
        const char* name;
        Dragging dragging;
        Highlight highlight;
        Selection selection;
        Color title;
        std::optional<Color> count;
    };
    const Case cases[] = {
        {"removing", Dragging::removing, Highlight::highlighted, Selection::primary, Color::Secondary, std::nullopt},
        {"nesting", Dragging::nesting, Highlight::none, Selection::none, Color::SidebarActive, std::nullopt},
        {"adding", Dragging::adding, Highlight::inactive, Selection::none, Color::Primary, std::nullopt},
        {"highlighted", Dragging::none, Highlight::highlighted, Selection::primary, Color::Primary, std::nullopt},
        {"plain", Dragging::none, Highlight::none, Selection::none, Color::SidebarLabel, std::nullopt},
        {"primary", Dragging::none, Highlight::none, Selection::primary, Color::SidebarActive,
         Color::SidebarSecondaryLabel},
        {"secondary", Dragging::none, Highlight::none, Selection::secondary, Color::SidebarActive, Color::Secondary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountedCell cell;
        cell.state.performBatchUpdates([&](TagCellState& state) {
            state.setFontTag(Tag::custom("Work"));
            state.setHighlight(c.highlight);
            state.setState(State::selected(c.selection));
            state.setState(State::dragging(c.dragging));
        });
        EXPECT_EQ(cell.state.titleColor(), c.title);
        EXPECT_EQ(cell.state.countColor(), c.count);
    }
}

TEST(TagCellState, AHighlightSetOnItsOwnRecoloursTheTitle)
{
    // The sidebar highlights a row under a drag without any other change to
    // its cell: the title must follow at once, and return when it ends.
    CountedCell cell;
    cell.state.setFontTag(Tag::custom("Work"));
    ASSERT_EQ(cell.state.titleColor(), Color::SidebarLabel);
    cell.state.setHighlight(Highlight::highlighted);
    EXPECT_EQ(cell.state.titleColor(), Color::Primary);
    cell.state.setHighlight(Highlight::none);
    EXPECT_EQ(cell.state.titleColor(), Color::SidebarLabel);
}

TEST(TagCellState, InactiveFadesWithoutChangingColours)
{
    CountedCell cell;
    cell.state.performBatchUpdates([](TagCellState& state) {
        state.setFontTag(Tag::custom("Work"));
        state.setState(State::selected(Selection::secondary));
    });
    EXPECT_EQ(cell.state.targetOpacity(), 1.0);
    cell.state.setHighlight(Highlight::inactive);
    EXPECT_EQ(cell.state.targetOpacity(), 0.7);
    EXPECT_EQ(cell.state.titleColor(), Color::SidebarActive);
    EXPECT_EQ(cell.state.countColor(), Color::Secondary);
    // The same value again does nothing.
    const int refreshes = cell.refreshes;
    cell.state.setHighlight(Highlight::inactive);
    EXPECT_EQ(cell.refreshes, refreshes);
}

TEST(TagCellState, SecondarySelectionShowsTheAlternateTagUnlessDragged)
{
    CountedCell cell;
    cell.state.performBatchUpdates([](TagCellState& state) {
        state.setFontTag(Tag::active());
        state.setAlternateFontTag(Tag::inverse(Tag::active()));
        state.setState(State::selected(Selection::secondary));
    });
    EXPECT_EQ(cell.state.title(), Tag::inverse(Tag::active()).displayName());
    EXPECT_EQ(cell.state.icon()->name, "deactivatedTemplate");
    cell.state.setState(State::dragging(Dragging::adding));
    EXPECT_EQ(cell.state.title(), Tag::active().displayName());
    // The selection survives the drag feedback, and a selection clears it.
    EXPECT_EQ(cell.state.selection(), Selection::secondary);
    cell.state.setState(State::selected(Selection::secondary));
    EXPECT_EQ(cell.state.dragging(), Dragging::none);
    EXPECT_EQ(cell.state.title(), Tag::inverse(Tag::active()).displayName());
}

TEST(TagCellState, CountShowsOnSelectedRowsOnlyAndHidesWhileDragging)
{
    auto container = std::make_shared<CountingContainer>(std::vector<Tag>{Tag::custom("Work")});
    container->setCount(12);
    CountedCell cell;
    cell.state.performBatchUpdates([&](TagCellState& state) {
        state.setFontTag(Tag::custom("Work"));
        state.setContainer(container);
    });
    EXPECT_EQ(cell.state.countText(), std::nullopt);
    cell.state.setState(State::selected(Selection::primary));
    EXPECT_EQ(cell.state.countText(), "12");
    cell.state.setState(State::dragging(Dragging::adding));
    EXPECT_EQ(cell.state.countText(), std::nullopt);
    cell.state.setState(State::selected(Selection::primary));
    EXPECT_EQ(cell.state.countText(), "12");

    // A change of the container updates the count alone.
    const int refreshes = cell.refreshes;
    container->setCount(13);
    EXPECT_EQ(cell.state.countText(), "13");
    EXPECT_EQ(cell.countChanges, 1);
    EXPECT_EQ(cell.refreshes, refreshes);

    // Without a container the row stops following it.
    cell.state.setContainer(nullptr);
    container->setCount(14);
    EXPECT_EQ(cell.countChanges, 1);
}

TEST(TagCellState, NestedBatchesRefreshOnceAndOnlyWhenSomethingChanged)
{
    CountedCell cell;
    cell.state.setFontTag(Tag::custom("Work"));
    EXPECT_EQ(cell.refreshes, 1);
    cell.state.performBatchUpdates([](TagCellState& outer) {
        outer.setHighlight(Highlight::highlighted);
        outer.performBatchUpdates([](TagCellState& inner) {
            inner.setState(State::selected(Selection::primary));
            inner.setAlternateFontTag(Tag::inverse(Tag::custom("Work")));
        });
        outer.setState(State::dragging(Dragging::nesting));
    });
    EXPECT_EQ(cell.refreshes, 2);
    EXPECT_EQ(cell.state.dragging(), Dragging::nesting);
    // A batch that changes nothing refreshes nothing.
    cell.state.performBatchUpdates([](TagCellState& state) {
        state.setHighlight(Highlight::highlighted);
        state.setState(State::dragging(Dragging::nesting));
    });
    EXPECT_EQ(cell.refreshes, 2);
}

TEST(TagCellState, IconChangeAnimatesExceptWithANewTag)
{
    CountedCell cell;
    cell.state.setFontTag(Tag::custom("Work"));
    cell.state.setState(State::dragging(Dragging::adding));
    EXPECT_TRUE(cell.state.animatesIcon());
    // A reused row given another tag and losing its icon in one batch.
    cell.state.performBatchUpdates([](TagCellState& state) {
        state.setFontTag(Tag::custom("Other"));
        state.setState(State::selected(Selection::none));
    });
    EXPECT_FALSE(cell.state.icon());
    EXPECT_FALSE(cell.state.animatesIcon());
}

TEST(TagCellState, ContentIsHitBeforeTheTitlesEnd)
{
    EXPECT_TRUE(TagCellState::hitsContent(40, 20, 80, false));
    EXPECT_FALSE(TagCellState::hitsContent(90, 20, 80, false));
    EXPECT_TRUE(TagCellState::hitsContent(90, 20, 80, true));
    EXPECT_FALSE(TagCellState::hitsContent(10, 20, 80, true));
}

TEST(SidebarIcons, TagIconsByKindAndOptions)
{
    auto readable = [](const Tag&) { return true; };
    auto missing = [](const Tag&) { return false; };
    struct Case {
        const char* name;
        Tag tag;
        bool withDefault;
        bool checking;
        bool folderReadable;
        std::optional<std::string> icon;
    };
    const Case cases[] = {
        {"Google", Tag::directory("//Google"), false, true, false, "googleTemplate"},
        {"Adobe", Tag::directory("//Adobe"), false, true, false, "adobeTemplate"},
        {"readable folder", Tag::directory("//home/u/Fonts"), false, true, true, "directoryTemplate"},
        {"missing folder", Tag::directory("//home/u/Fonts"), false, true, false, "directoryMissingTemplate"},
        {"missing folder unchecked", Tag::directory("//home/u/Fonts"), false, false, false, "directoryTemplate"},
        {"subfolder", Tag::subdir("/home/u/Fonts", "Sans"), false, true, false, "directoryTemplate"},
        {"custom without default", Tag::custom("Work"), false, true, true, std::nullopt},
        {"custom with default", Tag::custom("Work"), true, true, true, "hashtagTemplate"},
        {"All", Tag::all(), false, false, true, "gridTemplate"},
        {"quick collection", Tag::quickCollection(), false, false, true, "collectionSmallTemplate"},
        {"untagged", Tag::inverse(Tag::tagged()), false, false, true, "untaggedTemplate"},
        {"deactivated", Tag::inverse(Tag::active()), false, false, true, "deactivatedTemplate"},
        {"inverse of temporarily active", Tag::inverse(Tag::tempActive()), false, false, true, "activatedTemplate"},
        {"system", Tag::inverse(Tag::user()), false, false, true, "imacTemplate"},
        {"inverse of last import", Tag::inverse(Tag::recent()), false, false, true, "recentAltTemplate"},
        {"inverse of a custom tag", Tag::inverse(Tag::custom("Work")), true, false, true, "hashtagTemplate"},
        {"manual imports", Tag::manual(), false, false, true, "filesTemplate"},
        {"system fonts", Tag::fontBook(), false, false, true, "fontBookTemplate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto icon = SidebarIcons::tagIcon(c.tag, c.withDefault, c.checking,
                                                c.folderReadable ? SidebarIcons::FolderCheck(readable) : missing);
        EXPECT_EQ(icon ? std::optional(icon->name) : std::nullopt, c.icon);
    }
}
