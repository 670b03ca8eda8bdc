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
                                                    Destination destination, bool shiftAltHeld)
{
    // Another program's window gets the font switch whether or not it took
    // the drop (it was offered no files).
    if (accepted)
        return destination == Destination::external ? DropAction::fontSwitch : DropAction::handledByDestination;
    if (escapePressed)
        return DropAction::cancel;
    if (shouldClear(allowFontExport, destination, shiftAltHeld))
        return DropAction::clear;
    return destination == Destination::external ? DropAction::fontSwitch : DropAction::handledByDestination;
}

FontDragRules::ImageInput FontDragRules::imageInput(bool clearing, Destination destination, bool allowFontExport,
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
        if (allowFontExport)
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
