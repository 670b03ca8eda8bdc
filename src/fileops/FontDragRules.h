#pragma once
// What a drag of fonts out of a list does, decided from where the pointer is
// and which keys are held; the drag's image shows it while it moves.
//
// Linux tells only whether the pointer is over a window of this program
// (intern), over another program's window (external) or over none
// (unsupported); other programs are not known by name and fonts cannot be
// switched in them, so a drag ends in one of three ways: the fonts are
// exported as a folder of files for whatever accepted the drop, the dragged
// fonts leave the Quick Collection (Shift+Alt), or the drag is cancelled
// (Escape).

#include <cstddef>
#include <string>

namespace glyphora {

struct FontDragRules {
    enum class Destination { intern, external, unsupported };
    enum class DropAction { cancel, clear, handledByDestination };

    // The export drag unless the preference is reversed by Ctrl held at the
    // press: dragToExport XOR Ctrl.
    static bool allowFontExport(bool dragToExport, bool controlHeld) { return dragToExport != controlHeld; }
    // Drop targets inside the program refuse the drag while Shift+Alt are held.
    static bool allowsInternalDrop(bool shiftAltHeld) { return !shiftAltHeld; }

    // Whether releasing now takes the fonts out of the Quick Collection: over
    // the program's window with Shift+Alt in an export drag, anywhere with
    // Shift+Alt in any other.
    static bool shouldClear(bool allowFontExport, Destination destination, bool shiftAltHeld);

    // The end of the drag. `accepted`: some target took the drop.
    static DropAction dropAction(bool accepted, bool escapePressed, bool allowFontExport, Destination destination,
                                 bool shiftAltHeld);

    // Whether a promised folder may be written for this destination: never
    // for the program's own windows.
    static bool acceptsPromise(Destination destination) { return destination != Destination::intern; }

    // The inputs of the image that follows the pointer.
    struct ImageInput {
        enum class Icon { none, clearDark, clearLight, folder, unsupported };
        enum class Style { plain, clearing };
        Icon icon = Icon::none;
        std::string badge;
        std::string title;
        Style style = Style::plain;
        bool operator==(const ImageInput&) const = default;
    };
    struct DraggedFonts {
        std::size_t count = 0;
        // The representative font's name.
        std::string primaryTitle;
        // The title and badge of the whole set, as the context menu heads it.
        std::string allTitle;
        std::string allBadge;
    };
    static ImageInput imageInput(bool clearing, Destination destination, bool allowFontExport,
                                 const DraggedFonts& fonts, bool darkTheme);

    // The image is redrawn only when the destination or the clearing state
    // changed since the last move.
    struct MoveState {
        Destination destination = Destination::intern;
        bool clearing = false;
        bool operator==(const MoveState&) const = default;
    };
    // Stores the new state; true when it differs from the one kept.
    static bool update(MoveState& kept, MoveState now);
};

} // namespace glyphora
