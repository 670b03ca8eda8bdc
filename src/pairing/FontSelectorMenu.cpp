#include "pairing/FontSelectorMenu.h"

#include "library/Ordering.h"
#include "library/StoredFontLabels.h"

#include <algorithm>

namespace glyphora {

void FontSelectorMenu::sortByStyle(std::vector<ManagedFont>& fonts)
{
    std::stable_sort(fonts.begin(), fonts.end(), Ordering::appearanceOrderedBefore);
}

FontSelectorMenu::FontSelectorMenu(std::vector<ManagedFont> fonts, std::optional<std::string> originalFont,
                                   std::function<void(const std::string&)> onShow, std::function<void()> onDismiss,
                                   bool localizedStyleNames)
    : originalFont_(std::move(originalFont)), onShow_(std::move(onShow)), onDismiss_(std::move(onDismiss))
{
    sortByStyle(fonts);
    fonts_.reserve(fonts.size());
    for (const ManagedFont& font : fonts)
        fonts_.push_back(Font{font.id, styleName(font, localizedStyleNames),
                              font.localizedDisplayName.value_or(font.displayName)});
}

std::vector<DropDownMenuItem> FontSelectorMenu::items() const
{
    std::vector<DropDownMenuItem> rows;
    rows.reserve(fonts_.size());
    for (const Font& font : fonts_)
        rows.push_back(DropDownMenuItem{font.name, font.toolTip, originalFont_ && *originalFont_ == font.id, true});
    return rows;
}

std::optional<std::size_t> FontSelectorMenu::initialItem() const
{
    if (!originalFont_)
        return std::nullopt;
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].id == *originalFont_)
            return i;
    return std::nullopt;
}

void FontSelectorMenu::highlight(std::size_t index)
{
    if (index < fonts_.size() && onShow_)
        onShow_(fonts_[index].id);
}

void FontSelectorMenu::choose(std::size_t index)
{
    if (index < fonts_.size() && onShow_)
        onShow_(fonts_[index].id);
}

void FontSelectorMenu::dismiss()
{
    if (onDismiss_)
        onDismiss_();
}

} // namespace glyphora
