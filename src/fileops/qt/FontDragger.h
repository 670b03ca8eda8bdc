#pragma once
// The data and image of fonts dragged out of a list. A drag whose keys ask
// for an export (FontDragRules::allowFontExport: the "dragToExport"
// preference, reversed while Ctrl is held) carries a promise of a folder:
// the fonts' descriptors for the program's own drop targets, and, once a
// receiver asks for "text/uri-list", a "font-export" folder in a private
// staging folder holding the fonts' files (FontDragPromise). Any other drag
// carries the descriptors alone. The image is the drag label with the set's
// title and count badge.
//
// The dragger answers only the promises it made itself; a drag source uses
// it through setPayloadMaker (attach). Main thread only.

#include "fileops/ExportAction.h"
#include "fileops/FontDragPromise.h"
#include "ui/FontItemDescriptor.h"
#include "ui/qt/InternalDragSource.h"
#include "ui/qt/WrappedFilePromiseProvider.h"

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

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

    std::vector<std::filesystem::path> writePromisedFiles(const WrappedFilePromiseProvider& provider) override;

    static constexpr const char* unexpectedProviderMessage = "Unexpected draggable provider";

private:
    FontDragger(ExportActionFactory makeAction, Preferences& prefs);

    ExportActionFactory makeAction_;
    Preferences& prefs_;
    std::optional<FontDragPromise> promise_;
    // The promise of the drag in progress (one drag at a time).
    QPointer<const WrappedFilePromiseProvider> provider_;
};

} // namespace glyphora
