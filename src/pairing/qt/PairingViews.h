#pragma once
// What the views of a pairing window beside its text share: the model's
// changes as a signal, the drop-down bridge that pops a menu model up with
// its initial row under the pointer, the fonts in a drop, and what a row's
// context menu does in its window. The views (PairingSidebar with its
// PairingCandidateCell per block, PairingToolbar with its PairingIconButton)
// draw themselves in the colours of a ThemeWrapper and follow the model
// through PairingModelSignals. Main thread only.

#include "fileops/FontDelegate.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/ThemeWrapper.h"
#include "ui/menus/MenuEntry.h"

#include <QObject>
#include <QPointF>

#include <functional>
#include <map>
#include <memory>

class QMenu;
class QMimeData;
class QPainter;

namespace glyphora {

class FontDelegate;
class FontDragSource;
class FontDragger;

// The model's changes as a Qt signal; the subscription ends with this object.
class PairingModelSignals : public QObject {
    Q_OBJECT
public:
    PairingModelSignals(PairingModel& model, QObject* parent);

signals:
    void changed(PairingModel::Change change);

private:
    std::shared_ptr<Subscription<PairingModel::Change>> subscription_;
};

// Pops the menu up at `globalPos` with its initial row under the pointer
// (QMenu::exec(pos, action)); the rows' hovering and choosing reach the
// model; closing without a choice dismisses it. Answers whether a row was chosen.
bool popUpDropDown(DropDownMenuProviding& provider, QWidget* parent, const QPoint& globalPos);
// The same menu built without showing it, for tests and for exec().
QMenu* makeDropDownMenu(DropDownMenuProviding& provider, QWidget* parent, bool* chosen);

// The ids of the program's own fonts in drop data; none for any other data.
struct PairingDrop {
    std::vector<std::string> fontIDs;
    std::optional<std::string> primaryID;
};
std::optional<PairingDrop> readPairingDrop(const QMimeData* data);

// What a row's context menu does in its window: a font's details (font id,
// tab name) in the main window, quick tagging of the row's fonts (its family,
// or its one font), the settings of the row's block, and the window opened
// again in a new one.
struct PairingRowResponders {
    std::function<void(const FontDetailTarget&)> showFontDetails;
    std::function<void(const std::vector<ManagedFont>& fonts, const FontDelegate::Origin& origin)> quickAttach;
    std::function<void(std::size_t blockID)> showBlockOptions;
    std::function<void()> duplicateStudio;
};

// An up arrow over a down arrow, `side` points high, centred on `centre`:
// the cells' and the layout drop-down's mark.
void drawUpDownArrow(QPainter& painter, QPointF centre, qreal side);

} // namespace glyphora
