#pragma once
// What a drag of fonts out of a list does, decided from where the pointer is
// and which keys are held; the drag's image shows it while it moves.
//
// The pointer is over a window of this program (intern), over the
// desktop's file manager (finder), over another program's window
// (external) or over a place that takes no drop (unsupported). A drag ends
// in one of four ways: the fonts are exported as a folder of files for
// whatever outside the program takes it, the font of the text selected in
// the other program is switched, the dragged fonts leave the Quick
// Collection (Shift+Alt), or the drag is cancelled (Escape).
//
// The font switch happens only in a drag that asks for it (the export
// preference off, or reversed by Ctrl) and only over a program the font
// switcher knows how to drive (Place::switchable): the switch types copy
// and paste keys into the program, and in a program nobody knows those
// keys may do anything (in a terminal, Ctrl+C stops what runs there).
// Every other place outside the program gets the files.

#include <cstddef>
#include <cstdint>
#include <string>

namespace glyphora {

struct FontDragRules {
    enum class Destination { intern, finder, external, unsupported };
    enum class DropAction { cancel, clear, fontSwitch, handledByDestination };

    // Where the pointer is: the destination, and for another program's
    // window its process id (0 when the window names none), owner's name and
    // whether the font switcher can drive that program.
    struct Place {
        Destination destination = Destination::intern;
        std::int32_t pid = 0;
        std::string owner;
        bool switchable = false;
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

    // Whether a drop there switches the font of the program's selected
    // text: a drag that is not an export, over a program the switcher drives.
    static bool switchesFont(bool allowFontExport, const Place& place)
    {
        return !allowFontExport && place.destination == Destination::external && place.switchable;
    }

    // The end of the drag. `accepted`: some target took the drop.
    static DropAction dropAction(bool accepted, bool escapePressed, bool allowFontExport, const Place& place,
                                 bool shiftAltHeld);

    // Whether a promised folder may be written for the place: for every
    // place outside the program, except a program whose font is switched
    // instead and a drag that would clear; never for the program's own
    // windows (they read the fonts themselves).
    static bool acceptsPromise(bool allowFontExport, const Place& place, bool shiftAltHeld);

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
    // `deliversFiles`: a drop there gets the files (acceptsPromise).
    static ImageInput imageInput(bool clearing, Destination destination, bool deliversFiles,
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
