#include "pairing/qt/PairingSidebar.h"


#include "ui/base/qt/QtConversions.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/base/qt/UiText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QApplication>

#include <algorithm>
#include <cmath>

namespace glyphora {

PairingSidebar::PairingSidebar(PairingModel& model, ThemeWrapper& theme, QWidget* parent)
    : QWidget(parent), model_(model), theme_(theme)
{
    setObjectName("PairingSidebar");
    // The rows' fonts leave as the lists' do: receivers outside the program
    // get exported copies, never the library's files.
    dragSource_ = std::make_unique<FontDragSource>();
    QPointer<QWidget> view = this;
    dragger_ = FontDragger::make(
        [view] {
            QWidget* window = view ? view->window() : nullptr;
            auto alerter = std::make_shared<Alerter>([view]() -> QWidget* { return view ? view->window() : nullptr; });
            return std::make_shared<ExportAction>(std::move(alerter), exportDesktop(window));
        },
        Preferences::shared());
    dragger_->setFontDelegate([this] { return fontDelegate_; });
    dragger_->attach(*dragSource_);
    auto* signals_ = new PairingModelSignals(model_, this);
    connect(signals_, &PairingModelSignals::changed, this, [this](PairingModel::Change change) {
        if (change == PairingModel::Change::assignments || change == PairingModel::Change::topOffset)
            sync();
    });
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
    sync();
}

PairingSidebar::~PairingSidebar() = default;

PairingCandidateCell* PairingSidebar::cell(std::size_t blockID) const
{
    const auto found = cells_.find(blockID);
    return found == cells_.end() ? nullptr : found->second;
}

void PairingSidebar::setFontDelegate(std::shared_ptr<FontDelegate> delegate)
{
    fontDelegate_ = std::move(delegate);
    for (auto& [id, cell] : cells_)
        cell->fontDelegate = fontDelegate_;
}

void PairingSidebar::setMenuResponders(PairingRowResponders responders)
{
    responders_ = std::move(responders);
    for (auto& [id, cell] : cells_)
        cell->responders = responders_;
}

void PairingSidebar::sync()
{
    // One cell per block id: cells of blocks that went away are dropped,
    // the others keep their identity and move.
    const auto places = PairingRules::rowPlaces(model_.assignments(), model_.topOffset());
    std::map<std::size_t, PairingCandidateCell*> kept;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const auto& place = places[i];
        PairingCandidateCell* cell = this->cell(place.blockID);
        if (!cell) {
            cell = new PairingCandidateCell(model_, theme_, this);
            cell->fontDelegate = fontDelegate_;
            cell->responders = responders_;
            cell->dragSource = dragSource_.get();
            cell->onDroppingSelected = [this](bool dropping) {
                for (auto& [id, each] : cells_)
                    each->setDroppingSelected(dropping);
            };
        }
        kept[place.blockID] = cell;
        cell->setRow(model_.assignments()[i]);
        cell->place(int(place.y), width(), int(place.height), i + 1 == places.size());
        cell->setVisible(!place.hidden && (place.height > 0 || i + 1 == places.size()));
    }
    for (auto& [id, cell] : cells_)
        if (!kept.contains(id))
            delete cell;
    cells_ = std::move(kept);
    update();
}

void PairingSidebar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sync();
}

void PairingSidebar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(theme_.theme().Base));
    // The divider between the sidebar and the text, on the trailing edge.
    const int edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
    painter.fillRect(QRect(edge, 0, 1, height()), toQColor(theme_.theme().Interface));
}

} // namespace glyphora
