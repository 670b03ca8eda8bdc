#pragma once
// The data and image of fonts dragged out of a list. Every drag carries the
// fonts' descriptors for the program's own drop targets and a promise of a
// folder: once a receiver outside the program asks for "text/uri-list", a
// "font-export" folder in a private staging folder holding copies of the
// fonts' files (FontDragPromise). The image is the drag label with the
// set's title and count badge.
//
// The dragger follows each drag it made (FontDragRules): on every move it
// asks the desktop's window list (ExternalDragDestination) what the pointer
// is over, the program's own window, the file manager, another program's
// window or a place that takes nothing, and redraws the image when that or
// the clearing state (Shift+Alt) changed. Whether a drop there switches
// fonts depends on the drag's keys (FontDragRules::allowFontExport: the
// "dragToExport" preference, reversed while Ctrl is held as the drag
// starts) and on whether the program set at start (setExternalSwitch: the
// font switcher) can drive the program under the pointer. At the end it
// takes the dragged fonts out of the Quick Collection when the drop asks
// for it, and a font switch goes to that program with its process id.
// Files are written for every receiver outside the program where the
// rules offer them: a receiver only ever gets the staged copies, so moving
// or trashing what it received leaves the library's files alone; a program
// whose font is switched, and the program's own windows, get no files (the
// latter read the descriptors).
//
// The dragger answers only the promises it made itself; a drag source uses
// it through setPayloadMaker (attach). Main thread only.

#include "fileops/ExportAction.h"
#include "fileops/FontDragPromise.h"
#include "fileops/FontDragRules.h"
#include "ui/drag/FontItemDescriptor.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/drag/qt/WrappedFilePromiseProvider.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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

    // What the dragger asks of the desktop: where a screen point (Qt's
    // coordinates) lies and which keys are held. The system's classifies the
    // point against the drags' window list (ui/drag/qt/DragWindows), keeping
    // what it learnt for the dragger's life.
    struct Desktop {
        std::function<FontDragRules::Place(QPoint screenPoint)> classify;
        std::function<Qt::KeyboardModifiers()> modifiers;
    };
    static Desktop systemDesktop();
    void setDesktop(Desktop desktop) { desktop_ = std::move(desktop); }
    // The font delegate that takes cleared fonts out of the Quick Collection
    // (none: clearing does nothing), asked at the end of a drag.
    void setFontDelegate(std::function<std::shared_ptr<FontDelegate>()> delegate) { fontDelegate_ = std::move(delegate); }

    // The font switch in other programs, set once at start by the program:
    // whether it can drive the program of a process id (asked once per
    // program and drag), and the switch of the text selected there to the
    // first dragged font. None: no program is switchable and drops outside
    // get the files.
    using ExternalDrop = std::function<void(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                                            const std::string& title, std::int32_t pid)>;
    struct ExternalSwitch {
        std::function<bool(std::int32_t pid)> drives;
        ExternalDrop drop;
    };
    static void setExternalSwitch(ExternalSwitch externalSwitch);

    // Where the last move was and whether releasing there would clear; kept
    // from one drag to the next, so that the image is redrawn only on a change.
    const FontDragRules::MoveState& moveState() const { return moveState_; }
    // The inputs of the image drawn at the last change; none before one.
    const std::optional<FontDragRules::ImageInput>& shownImage() const { return shownImage_; }
    // What the last drag's end did; none before one ended.
    const std::optional<FontDragRules::DropAction>& lastDropAction() const { return lastDropAction_; }

    std::vector<std::filesystem::path> writePromisedFiles(const WrappedFilePromiseProvider& provider) override;

    static constexpr const char* unexpectedProviderMessage = "Unexpected draggable provider";
    static constexpr const char* rejectedPromiseMessage = "Promised files refused where the drop takes none";

private:
    FontDragger(ExportActionFactory makeAction, Preferences& prefs);

    // One drag as the dragger follows it.
    struct Drag {
        bool allowFontExport = true;
        bool rightToLeft = false;
        FontDragRules::DraggedFonts fonts;
    };
    bool shiftAltHeld() const;
    FontDragRules::Place placeAt(QPoint point);
    static ExternalSwitch& externalSwitch();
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
    // The promise of the drag in progress (one drag at a time), whether
    // that drag is an export, and the folder written for it once a receiver
    // that may have it asked.
    QPointer<const WrappedFilePromiseProvider> provider_;
    bool exporting_ = true;
    std::optional<std::filesystem::path> written_;
    // Whether the switcher drives the program of a process id, as asked
    // during the drag in progress.
    std::map<std::int32_t, bool> switchable_;
};

} // namespace glyphora
