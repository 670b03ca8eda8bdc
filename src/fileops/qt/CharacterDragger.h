#pragma once
// Runs the drag of one character out of the characters panel and follows
// it. Each drag gets a new classifier over the drags' window list
// (ExternalDragDestination, ui/drag/qt/DragWindows); on every move of the pointer
// or change of the keys, and once more at the drop, it asks what the
// pointer is over and sets what the drag carries there (CharacterDragData):
// the formats PreviewExporter chooses for the keys held now (RTF with Alt,
// else PDF and the SVG file), for any window outside the program, and
// nothing over the program's own windows.
//
// A character is never dropped back into the program: the program's drop
// targets are refused by it (InternalDragSource), and so is every other
// widget of the program while the drag goes on (a text field would take
// its text). Main thread only.

#include "fileops/FontDragRules.h"
#include "fileops/qt/CharacterExporter.h"
#include "ui/drag/qt/InternalDragSource.h"

#include <QObject>
#include <QPixmap>
#include <QPoint>

#include <functional>
#include <optional>

class QDrag;

namespace glyphora {

class CharacterDragger final : public QObject, public InternalDragSource {
    Q_OBJECT

public:
    explicit CharacterDragger(QObject* parent = nullptr);
    ~CharacterDragger() override;

    bool allowsInternalDrop() const override { return false; }

    // The keys held now; the application's keyboard state unless a test replaces it.
    void setModifierReader(std::function<Qt::KeyboardModifiers()> reader);
    // How a drag is run; QDrag::exec when none.
    void setExecutor(std::function<Qt::DropAction(QDrag&)> executor) { executor_ = std::move(executor); }

    // Runs one drag of the character (blocking, in a nested event loop),
    // its formats first chosen for the keys held as it starts; the image's
    // hot spot is Qt's when none is given. Returns the session's result.
    Qt::DropAction drag(const CharacterExportRequest& request, const QPixmap& image, std::optional<QPoint> hotSpot);

    // Where the last drag ended; none before one ended.
    const std::optional<FontDragRules::Place>& lastDrop() const { return lastDrop_; }

private:
    std::function<Qt::KeyboardModifiers()> modifiers_;
    std::function<Qt::DropAction(QDrag&)> executor_;
    std::optional<FontDragRules::Place> lastDrop_;
};

} // namespace glyphora
