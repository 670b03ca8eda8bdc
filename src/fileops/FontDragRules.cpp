#include "fileops/FontDragRules.h"

#include "foundation/Localization.h"

namespace glyphora {

bool FontDragRules::shouldClear(bool allowFontExport, Destination destination, bool shiftAltHeld)
{
    if (allowFontExport)
        return destination == Destination::intern && shiftAltHeld;
    return shiftAltHeld;
}

FontDragRules::DropAction FontDragRules::dropAction(bool accepted, bool escapePressed, bool allowFontExport,
                                                    const Place& place, bool shiftAltHeld)
{
    const bool switching = switchesFont(allowFontExport, place);
    const bool clearing = shouldClear(allowFontExport, place.destination, shiftAltHeld);
    // A receiver outside the program may take a drag whose files it is then
    // refused (acceptsPromise): while clearing it took nothing, and the
    // fonts still leave the Quick Collection.
    if (accepted && !(clearing && place.destination != Destination::intern))
        return switching ? DropAction::fontSwitch : DropAction::handledByDestination;
    if (escapePressed)
        return DropAction::cancel;
    if (clearing)
        return DropAction::clear;
    return switching ? DropAction::fontSwitch : DropAction::handledByDestination;
}

bool FontDragRules::acceptsPromise(bool allowFontExport, const Place& place, bool shiftAltHeld)
{
    if (place.destination == Destination::intern)
        return false;
    return !switchesFont(allowFontExport, place) && !shouldClear(allowFontExport, place.destination, shiftAltHeld);
}

FontDragRules::ImageInput FontDragRules::imageInput(bool clearing, Destination destination, bool deliversFiles,
                                                    const DraggedFonts& fonts, bool darkTheme)
{
    using Icon = ImageInput::Icon;
    if (clearing)
        return {darkTheme ? Icon::clearDark : Icon::clearLight, "",
                tr("dragging.collected.clear", "Clear Collected Fonts",
                   "Drag image title: releasing takes the fonts out of the Quick Collection"),
                ImageInput::Style::clearing};
    switch (destination) {
    case Destination::intern: return {Icon::none, fonts.allBadge, fonts.allTitle, ImageInput::Style::plain};
    case Destination::external: return {Icon::application, "", fonts.primaryTitle, ImageInput::Style::plain};
    case Destination::finder:
        if (deliversFiles)
            return {Icon::folder, std::to_string(fonts.count),
                    tr("export.drag.fonts", "Export Fonts", "Drag image title: releasing exports the font files"),
                    ImageInput::Style::plain};
        break;
    case Destination::unsupported: break;
    }
    return {Icon::unsupported, "", fonts.primaryTitle, ImageInput::Style::plain};
}

bool FontDragRules::update(MoveState& kept, MoveState now)
{
    const bool changed = !(kept == now);
    kept = now;
    return changed;
}

} // namespace glyphora
