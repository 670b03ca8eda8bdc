#pragma once
// The state of one tag row of the sidebar and how each combination of states
// looks: the tag it names (or, on a secondary selection, its inverse), the
// icon and its tint, where the title starts, the title and count colours,
// the row's opacity and whether the count shows. The row's view paints from
// it and repaints when it says so.
//
// Changes are batched: inside performBatchUpdates() (or setState()) a change
// only marks the state dirty, and the outermost batch refreshes once at its
// end when anything changed. Outside a batch every assignment refreshes.
//
// The row follows its container's count while it holds one: a change of the
// container reports the count alone (onCountChanged), not a full refresh.
// Only selected rows are given a container.
//
// Main thread only; the container's notifier delivers on the main queue.

#include "library/Container.h"
#include "library/Tag.h"
#include "sidebar/SidebarIcons.h"
#include "ui/theme/ImageResource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class TagCellState {
public:
    enum class Selection : std::uint8_t { none, primary, secondary };
    enum class Highlight : std::uint8_t { none, inactive, highlighted };
    enum class Dragging : std::uint8_t { none, adding, removing, nesting };

    // One byte: a Dragging value (high bit clear) sets the drop feedback and
    // keeps the selection; 0x80 plus a Selection value sets the selection and
    // clears the drop feedback.
    struct State {
        std::uint8_t raw = 0x80;
        static State dragging(Dragging value) { return {static_cast<std::uint8_t>(value)}; }
        static State selected(Selection value) { return {static_cast<std::uint8_t>(0x80 | std::uint8_t(value))}; }
        bool isSelection() const { return raw & 0x80; }
        friend bool operator==(const State&, const State&) = default;
    };

    // The theme roles the row paints with.
    enum class Color { Primary, Secondary, SidebarLabel, SidebarActive, SidebarSecondaryLabel };

    // Title offsets from the cell's leading edge: with the tag's own icon,
    // with a drop-feedback icon only, without an icon.
    static constexpr double leadingWithIcon = 26;
    static constexpr double leadingWithFeedbackIcon = 23;
    static constexpr double leadingWithoutIcon = 5;
    // The icon's centre from the cell's leading edge.
    static constexpr double iconCenterX = 12;
    static constexpr double inactiveOpacity = 0.7;
    // Durations of the icon's arrival or departure and of the fade.
    static constexpr double iconDuration = 0.4;
    static constexpr double opacityDuration = 0.8;

    TagCellState();
    ~TagCellState();
    TagCellState(const TagCellState&) = delete;
    TagCellState& operator=(const TagCellState&) = delete;

    // Told after every refresh (title, icon, colours may have changed) and
    // after a count change alone.
    std::function<void()> onRefresh;
    std::function<void()> onCountChanged;
    // Answers whether a linked folder can be read now; the shared tag
    // accessor when unset.
    SidebarIcons::FolderCheck folderCheck;

    const std::optional<Tag>& fontTag() const { return fontTag_; }
    void setFontTag(std::optional<Tag> tag);
    const std::optional<Tag>& alternateFontTag() const { return alternateFontTag_; }
    void setAlternateFontTag(std::optional<Tag> tag);
    const std::shared_ptr<Container>& container() const { return container_; }
    // Replaces the container and the subscription to its changes.
    void setContainer(std::shared_ptr<Container> container);
    Highlight highlight() const { return highlight_; }
    void setHighlight(Highlight highlight);
    Selection selection() const { return selection_; }
    Dragging dragging() const { return dragging_; }
    void setState(State state);

    // Runs the changes with refreshes deferred to the end of the outermost batch.
    void performBatchUpdates(const std::function<void(TagCellState&)>& changes);
    bool isInBatch() const { return suppressUpdates_; }

    // The tag shown: the alternate tag on a secondary selection without a
    // drag over the row, else the row's tag.
    const std::optional<Tag>& displayedTag() const;

    // --- What the last refresh decided

    const std::string& title() const { return title_; }
    // The icon and its tint (none: the icon's own colours).
    const std::optional<ImageResource>& icon() const { return icon_; }
    const std::optional<Color>& iconTint() const { return iconTint_; }
    double titleLeading() const { return titleLeading_; }
    // The icon sits this far below the centre (1 for drop feedback icons).
    double iconVerticalOffset() const { return iconVerticalOffset_; }
    // Whether the latest change of the icon's presence should be animated
    // (never with a new tag).
    bool animatesIcon() const { return animatesIcon_; }
    // The colours in force; a combination that leaves one unchanged keeps
    // the one before (none before the first).
    const std::optional<Color>& titleColor() const { return titleColor_; }
    const std::optional<Color>& countColor() const { return countColor_; }
    double targetOpacity() const { return highlight_ == Highlight::inactive ? inactiveOpacity : 1.0; }
    // The count shown, none while it is collapsed.
    const std::optional<std::string>& countText() const { return countText_; }

    // Whether a position hits the drawn content: in a left-to-right row
    // before the title's end, in a right-to-left row after its start.
    static bool hitsContent(double x, double titleStart, double titleEnd, bool rightToLeft);

    // The steps of a refresh: title, count, appearance.
    void refresh();
    void updateCount();
    void updateAppearance();

private:
    void changed();
    void subscribe();

    bool suppressUpdates_ = false;
    bool needsUpdates_ = false;
    bool didUpdateTag_ = false;
    std::optional<Tag> fontTag_;
    std::optional<Tag> alternateFontTag_;
    std::shared_ptr<Container> container_;
    Notifier::SubscriptionPtr subscription_;
    Selection selection_ = Selection::none;
    Highlight highlight_ = Highlight::none;
    Dragging dragging_ = Dragging::none;

    std::string title_;
    std::optional<ImageResource> icon_;
    std::optional<Color> iconTint_;
    double titleLeading_ = leadingWithoutIcon;
    double iconVerticalOffset_ = 1;
    bool animatesIcon_ = false;
    std::optional<Color> titleColor_;
    std::optional<Color> countColor_;
    std::optional<std::string> countText_;
    // Lets the container's handler find out that the state is gone.
    std::shared_ptr<TagCellState*> self_;
};

} // namespace glyphora
