#pragma once
// One image of the program's own icon set: its name and the bundle that holds
// it. The program's icons are SVG files compiled into its Qt resources under
// ":/assets" (resources/assets/<name>.svg); a bundle may also be a folder of
// <name>.svg or <name>.png files. A name ending in "Template" is a template
// image: only its alpha counts, and whoever shows it gives the colour.
//
// Every icon the program names is a constant below and listed in all(), so a
// test can prove that each one ships.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace glyphora {

struct ImageResource {
    // The bundle of the program's own icons.
    static constexpr const char* mainBundle = ":/assets";

    std::string name;
    std::string bundle = mainBundle;

    bool isTemplate() const;

    friend bool operator==(const ImageResource&, const ImageResource&) = default;

    // The title item's tag icon, and the tag icon of group rows and tag cells.
    static const ImageResource hashtagMiniTemplate;
    static const ImageResource hashtagTemplate;
    // The Quick Collection's mark in cells and in the table header.
    static const ImageResource collectionMiniTemplate;
    // The table header's images of the activation and kind columns.
    static const ImageResource bulletMiniOpenTemplate;
    static const ImageResource kindMixedTemplate;
    // The toolbar's view button when the content offers no image of its own.
    static const ImageResource gridListTemplate;
    static const ImageResource detailListTemplate;
    // The activation indicator of rows and cells.
    static const ImageResource lockedMiniTemplate;
    static const ImageResource activatedLockTemplate;
    static const ImageResource minusMiniTemplate;
    static const ImageResource activatedMinusTemplate;
    static const ImageResource activatedMiniTemplate;
    static const ImageResource activatedFullTemplate;
    // Menu images: the Preview item, the tracking steps, the variations view.
    static const ImageResource symbolPreview;
    static const ImageResource symbolCompare;
    static const ImageResource symbolPairing;
    static const ImageResource symbolFamily;
    static const ImageResource symbolTrackingIncrease;
    static const ImageResource symbolTrackingDecrease;
    static const ImageResource symbolVariable;
    // Menu images: activation, filters, relinking, and the mark of a tag
    // whose sub-tag the fonts carry.
    static const ImageResource symbolActivatedFull;
    static const ImageResource symbolActivatedFullTemp;
    static const ImageResource symbolActivatedNone;
    static const ImageResource symbolFilterAdd;
    static const ImageResource symbolFilterInverse;
    static const ImageResource symbolLocation;
    static const ImageResource markerSymbol;
    // The search field's icon, plain and while the search filters the list.
    static const ImageResource searchTemplate;
    static const ImageResource searchFillTemplate;
    // The arrows beside a drag image's corner icon.
    static const ImageResource arrowLinkRightLight;
    static const ImageResource arrowLinkLeftLight;
    // The toolbar button that opens and closes the sidebar.
    static const ImageResource sidebarTemplate;
    // The kind of a suggested family change: fonts joined, or taken apart.
    static const ImageResource mergeTemplate;
    static const ImageResource splitTemplate;
    // The mark of a suggested family change that is applied.
    static const ImageResource checkmarkTemplate;
    // The vector shape beside "Copy Glyph" in the characters' cell menu.
    static const ImageResource vectorRectTemplate;
    // The arrows after a selector's title that opens a menu of choices.
    static const ImageResource arrowUpDownTemplate;
    // The Characters tab's order selector.
    static const ImageResource sortTemplate;
    // The program's own icon, in colour: its windows' icon (ui/theme/qt/ApplicationIcon).
    static const ImageResource appIcon;

    // Every constant above.
    static const std::vector<ImageResource>& all();
};

} // namespace glyphora

template <>
struct std::hash<glyphora::ImageResource> {
    std::size_t operator()(const glyphora::ImageResource& resource) const noexcept
    {
        return std::hash<std::string>()(resource.bundle) * 31 + std::hash<std::string>()(resource.name);
    }
};
