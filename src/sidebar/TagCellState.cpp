#include "sidebar/TagCellState.h"

#include <string>

namespace glyphora {

TagCellState::TagCellState() : self_(std::make_shared<TagCellState*>(this))
{
    refresh();
}

TagCellState::~TagCellState()
{
    *self_ = nullptr;
    subscription_.reset();
}

void TagCellState::changed()
{
    if (suppressUpdates_) {
        needsUpdates_ = true;
        return;
    }
    refresh();
}

void TagCellState::setFontTag(std::optional<Tag> tag)
{
    didUpdateTag_ = true;
    fontTag_ = std::move(tag);
    changed();
}

void TagCellState::setAlternateFontTag(std::optional<Tag> tag)
{
    alternateFontTag_ = std::move(tag);
    changed();
}

void TagCellState::setContainer(std::shared_ptr<Container> container)
{
    container_ = std::move(container);
    changed();
    subscribe();
}

void TagCellState::subscribe()
{
    subscription_.reset();
    if (!container_ || !container_->notifier())
        return;
    std::weak_ptr<TagCellState*> weak = self_;
    subscription_ = container_->notifier()->subscribe([weak](const CollectionChange&) {
        auto self = weak.lock();
        if (!self || !*self)
            return;
        TagCellState& state = **self;
        state.updateCount();
        if (state.onCountChanged)
            state.onCountChanged();
    });
}

void TagCellState::setHighlight(Highlight highlight)
{
    if (highlight == highlight_)
        return;
    highlight_ = highlight;
    changed();
}

void TagCellState::performBatchUpdates(const std::function<void(TagCellState&)>& changes)
{
    const bool outer = !suppressUpdates_;
    if (outer)
        needsUpdates_ = false;
    suppressUpdates_ = true;
    changes(*this);
    suppressUpdates_ = !outer;
    if (outer && needsUpdates_) {
        needsUpdates_ = false;
        refresh();
    }
}

void TagCellState::setState(State state)
{
    performBatchUpdates([state](TagCellState& cell) {
        if (!state.isSelection()) {
            const auto value = static_cast<Dragging>(state.raw & 0x7f);
            if (value != cell.dragging_) {
                cell.dragging_ = value;
                cell.needsUpdates_ = true;
            }
            return;
        }
        const auto value = static_cast<Selection>(state.raw & 0x7f);
        if (value != cell.selection_) {
            cell.selection_ = value;
            cell.needsUpdates_ = true;
        }
        if (cell.dragging_ != Dragging::none) {
            cell.dragging_ = Dragging::none;
            cell.needsUpdates_ = true;
        }
    });
}

const std::optional<Tag>& TagCellState::displayedTag() const
{
    if (dragging_ == Dragging::none && selection_ == Selection::secondary && alternateFontTag_)
        return alternateFontTag_;
    return fontTag_;
}

void TagCellState::refresh()
{
    const auto& shown = displayedTag();
    title_ = shown ? shown->displayName() : std::string();
    updateCount();
    updateAppearance();
    didUpdateTag_ = false;
    if (onRefresh)
        onRefresh();
}

void TagCellState::updateCount()
{
    if (dragging_ == Dragging::none && selection_ != Selection::none) {
        if (container_)
            countText_ = std::to_string(container_->count());
        return;
    }
    countText_.reset();
}

void TagCellState::updateAppearance()
{
    const auto& shown = displayedTag();
    const std::optional<ImageResource> own =
        shown ? SidebarIcons::tagIcon(*shown, false, true, folderCheck) : std::nullopt;

    std::optional<ImageResource> image;
    std::optional<Color> tint;
    switch (dragging_) {
    case Dragging::none:
        image = own;
        tint = selection_ == Selection::none ? Color::SidebarLabel : Color::SidebarActive;
        break;
    case Dragging::adding:
        image = SidebarIcons::addSmall();
        tint = Color::Primary;
        break;
    case Dragging::removing:
        image = SidebarIcons::removeSmall();
        tint = Color::Secondary;
        break;
    case Dragging::nesting:
        image = SidebarIcons::nestSmall();
        tint = Color::SidebarActive;
        break;
    }

    const bool hadImage = icon_.has_value();
    icon_ = image;
    iconTint_ = image ? tint : std::nullopt;
    iconVerticalOffset_ = own ? 0 : 1;
    titleLeading_ = image ? (own ? leadingWithIcon : leadingWithFeedbackIcon) : leadingWithoutIcon;
    animatesIcon_ = hadImage != image.has_value() && !didUpdateTag_;

    switch (dragging_) {
    case Dragging::removing: titleColor_ = Color::Secondary; return;
    case Dragging::nesting: titleColor_ = Color::SidebarActive; return;
    case Dragging::adding: titleColor_ = Color::Primary; return;
    case Dragging::none: break;
    }
    if (highlight_ == Highlight::highlighted) {
        titleColor_ = Color::Primary;
        return;
    }
    if (highlight_ == Highlight::inactive)
        return;
    switch (selection_) {
    case Selection::none: titleColor_ = Color::SidebarLabel; break;
    case Selection::primary:
        titleColor_ = Color::SidebarActive;
        countColor_ = Color::SidebarSecondaryLabel;
        break;
    case Selection::secondary:
        titleColor_ = Color::SidebarActive;
        countColor_ = Color::Secondary;
        break;
    }
}

bool TagCellState::hitsContent(double x, double titleStart, double titleEnd, bool rightToLeft)
{
    return rightToLeft ? x > titleStart : x < titleEnd;
}

} // namespace glyphora
