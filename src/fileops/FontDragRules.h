#pragma once
// What a drag of fonts out of a list does, decided from where the pointer is
// and which keys are held; the drag's image shows it while it moves.
//
// The pointer is over a window of this program (intern), over the
// desktop's file manager (finder), over another program's window
// (external) or over a place that takes no drop (unsupported). A drag ends
// in one of four ways: the fonts are exported as a folder of files for the
// file manager (or for whatever took the drop where nothing else is known),
// the font of the text selected in the other program is switched, the
// dragged fonts leave the Quick Collection (Shift+Alt), or the drag is
// cancelled (Escape). Every other program's window gets the font switch,
// never the files: the switcher reaches any program through Copy and Paste.

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphora {

struct FontDragRules {
    enum class Destination { intern, finder, external, unsupported };
    enum class DropAction { cancel, clear, fontSwitch, handledByDestination };

    // Where the pointer is: the destination, and for another program's
    // window its process id (0 when the window names none) and owner's name.
    struct Place {
        Destination destination = Destination::intern;
        std::int32_t pid = 0;
        std::string owner;
        friend bool operator==(const Place&, const Place&) = default;
    };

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

    // Whether a promised folder may be written for this destination: for
    // the file manager and for places nothing is known of; never for the
    // program's own windows, nor for another program's, which get the font
    // switch instead.
    static bool acceptsPromise(Destination destination)
    {
        return destination == Destination::finder || destination == Destination::unsupported;
    }

    // The inputs of the image that follows the pointer.
    struct ImageInput {
        enum class Icon { none, clearDark, clearLight, folder, application, unsupported };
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
