#pragma once
// The data and image of fonts dragged out of a list. A drag whose keys ask
// for an export (FontDragRules::allowFontExport: the "dragToExport"
// preference, reversed while Ctrl is held) carries a promise of a folder:
// the fonts' descriptors for the program's own drop targets, and, once a
// receiver asks for "text/uri-list", a "font-export" folder in a private
// staging folder holding copies of the fonts' files (FontDragPromise). Any
// other drag carries the descriptors alone. The image is the drag label with
// the set's title and count badge.
//
// The dragger follows each drag it made (FontDragRules): on every move it
// tells the program's windows from the rest of the desktop and redraws the
// image when that or the clearing state (Shift+Alt) changed; at the end it
// takes the dragged fonts out of the Quick Collection when the drop asks
// for it; a drop that another program's window did not take goes to the
// program's external drop (set once at start: the font switcher). A
// receiver outside the program (a file manager, the desktop, a Trash) only
// ever gets the staged copies, so moving or trashing what it received leaves
// the library's files alone; the program's own windows get no files at all
// (they read the descriptors).
//
// The dragger answers only the promises it made itself; a drag source uses
// it through setPayloadMaker (attach). Main thread only.

#include "fileops/ExportAction.h"
#include "fileops/FontDragPromise.h"
#include "fileops/FontDragRules.h"
#include "ui/FontItemDescriptor.h"
#include "ui/qt/InternalDragSource.h"
#include "ui/qt/WrappedFilePromiseProvider.h"

#include <QPoint>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontDelegate;
class Preferences;

class FontDragger final : public FilePromiseProviderDelegate, public std::enable_shared_from_this<FontDragger> {
public:
    // Makes the export that writes a promised folder; asked on the first
    // promise that a receiver takes up.
    using ExportActionFactory = std::function<std::shared_ptr<ExportAction>()>;

    static std::shared_ptr<FontDragger> make(ExportActionFactory makeAction, Preferences& prefs);

    // The payload of a drag of the descriptors with these keys held.
    FontDragSource::Payload payload(const std::vector<FontItemDescriptor>& items, Qt::KeyboardModifiers modifiers,
                                    bool rightToLeft);
    // Lets the source's drags carry this dragger's payloads; the source
    // holds the dragger weakly.
    void attach(FontDragSource& source);

    // What the dragger asks of the desktop: where a screen point lies (a
    // window of the program: intern, anything else: external; Linux names
    // no other program under the pointer) and which keys are held.
    struct Desktop {
        std::function<FontDragRules::Destination(QPoint screenPoint)> classify;
        std::function<Qt::KeyboardModifiers()> modifiers;
    };
    static Desktop systemDesktop();
    void setDesktop(Desktop desktop) { desktop_ = std::move(desktop); }
    // The font delegate that takes cleared fonts out of the Quick Collection
    // (none: clearing does nothing), asked at the end of a drag.
    void setFontDelegate(std::function<std::shared_ptr<FontDelegate>()> delegate) { fontDelegate_ = std::move(delegate); }

    // What a drop that another program's window did not take does with the
    // first dragged font: the program sets it once at start (the switcher
    // changes the font of the text selected there); none: nothing.
    using ExternalDrop = std::function<void(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                                            const std::string& title, QPoint screenPoint)>;
    static void setExternalDrop(ExternalDrop drop);

    // Where the last move was and whether releasing there would clear; kept
    // from one drag to the next, so that the image is redrawn only on a change.
    const FontDragRules::MoveState& moveState() const { return moveState_; }
    // The inputs of the image drawn at the last change; none before one.
    const std::optional<FontDragRules::ImageInput>& shownImage() const { return shownImage_; }
    // What the last drag's end did; none before one ended.
    const std::optional<FontDragRules::DropAction>& lastDropAction() const { return lastDropAction_; }

    std::vector<std::filesystem::path> writePromisedFiles(const WrappedFilePromiseProvider& provider) override;

    static constexpr const char* unexpectedProviderMessage = "Unexpected draggable provider";
    static constexpr const char* rejectedPromiseMessage = "Promised files refused over the program's own window";

private:
    FontDragger(ExportActionFactory makeAction, Preferences& prefs);

    // One drag as the dragger follows it.
    struct Drag {
        bool allowFontExport = true;
        bool rightToLeft = false;
        FontDragRules::DraggedFonts fonts;
    };
    bool shiftAltHeld() const;
    static ExternalDrop& externalDrop();
    void moved(const Drag& drag, QDrag& session, QPoint point);
    void ended(const Drag& drag, const FontDragEnd& end);

    ExportActionFactory makeAction_;
    Preferences& prefs_;
    Desktop desktop_;
    std::function<std::shared_ptr<FontDelegate>()> fontDelegate_;
    FontDragRules::MoveState moveState_;
    std::optional<FontDragRules::ImageInput> shownImage_;
    std::optional<FontDragRules::DropAction> lastDropAction_;
    std::optional<FontDragPromise> promise_;
    // The promise of the drag in progress (one drag at a time).
    QPointer<const WrappedFilePromiseProvider> provider_;
};

} // namespace glyphora
