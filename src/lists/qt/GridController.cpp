#include "lists/qt/GridController.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "lists/FontDragDescriptor.h"
#include "ui/theme/Theme.h"
#include "preview/qt/PreviewCell.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/menus/qt/ContextMenuKeys.h"
#include "lists/GridTargeting.h"
#include "lists/qt/PreviewCellHandle.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <utility>

namespace glyphora {

GridController::GridController(std::shared_ptr<Container> container, const DisplayConfig& config,
                               GridLayoutMode layout, std::shared_ptr<GridSelection> selection, int spacing,
                               Preferences* prefs, GridRepo::ImageSourceFactory imageSources)
    : repo_(container, selection, config, std::move(imageSources)),
      rows_(new ContainerListModel(container, this)), selection_(std::move(selection)), prefs_(prefs)
{
    gridView_ = new GridView(&repo_);
    gridView_->shouldAutoRelayout = false;
    gridView_->setDelegate(this);
    gridView_->setGridLayout(layout);
    gridView_->setPadding(spacing);
    gridView_->setGridSize(spacing);
    updateBackground();
    gridView_->setFocusPolicy(Qt::StrongFocus);
    gridView_->installEventFilter(this);
    // Screen readers follow the target as the grid's current cell.
    gridView_->setCurrentIndexReader([this]() -> std::optional<std::int64_t> {
        if (const auto index = lastTargetedIndex())
            return static_cast<std::int64_t>(*index);
        return std::nullopt;
    });

    connect(gridView_, &GridView::scrolled, this, [this] {
        if (!gridView_->isAutoPrepareHeld())
            gridView_->prepareCells(gridView_->preparationRect(), GridView::PrepareMode::scroll);
    });
    // A new width may change the column count: the reader's place is kept.
    connect(gridView_, &GridView::viewportResized, this, [this] { gridView_->relayout(); });

    // The cells' items follow the rows step by step; the grid lays out once
    // the whole change is applied.
    connect(rows_, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        repo_.rowsRemoved(first, last);
        // Removals come first, from the highest: these are the rows as they were.
        for (int row = first; row <= last; ++row)
            removedRows_.push_back(row);
    });
    connect(rows_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        repo_.rowsInserted(first, last);
        rowsMoved_ = true;
    });
    connect(rows_, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int from, int, const QModelIndex&, int before) {
                repo_.rowMoved(from, before > from ? before - 1 : before);
                rowsMoved_ = true;
            });
    connect(rows_, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& first, const QModelIndex& last) {
        repo_.rowsUpdated(first.row(), last.row());
        for (int row = first.row(); row <= last.row(); ++row)
            updatedRows_.push_back(row);
    });
    connect(rows_, &LiveListModel::changeApplied, this, [this] { changeApplied(); });
    // The container's initial state: the rows are read again in place.
    connect(rows_, &QAbstractItemModel::modelReset, this, [this] {
        if (settingContainer_)
            repo_.setContainer(rows_->container());
        else
            reload(Reveal::instant());
    });

    if (prefs) {
        // The preference may change on any thread; the mode follows on the main queue.
        QPointer<GridController> self = this;
        primaryActionSub_ = prefs->notifier(Preferences::cellActionPrimary()).subscribe([prefs, self](const Void&) {
            const std::int64_t action = prefs->integer(Preferences::cellActionPrimary());
            DispatchQueue::main().async([self, action] {
                if (self)
                    self->setCollectionMode(action == 1 || action == 2);
            });
        });
    }
}

GridController::~GridController()
{
    // The rows' subscription calls back into this controller.
    rows_->stopObserving();
    // The grid reads the repo while it lives; wherever it was put, it goes
    // first, without this controller hearing the events of its teardown.
    if (gridView_)
        gridView_->removeEventFilter(this);
    delete gridView_.data();
}

void GridController::setHasBackground(bool has)
{
    hasBackground_ = has;
    updateBackground();
}

void GridController::updateBackground()
{
    const QColor background = toQColor(hasBackground_ ? Theme::currentContent().GridBackground : Theme::current().Base);
    gridView_->setBackgroundColor(background);
    // The spacing between cells shows the background: no lines of their own.
    gridView_->setGridColor(background);
}

void GridController::setContainer(std::shared_ptr<Container> container, Reveal reveal)
{
    selection_->setContainer(container);
    setTarget(std::nullopt);
    settingContainer_ = true;
    rows_->setContainer(std::move(container));
    settingContainer_ = false;
    if (!std::exchange(hasInitiallyLoaded_, true) && reveal.kind == Reveal::Kind::animated)
        reveal = Reveal::position(reveal.pos);
    reload(reveal);
}

void GridController::observeContainer() { rows_->observe(); }

std::optional<std::size_t> GridController::lastTargetedIndex() const
{
    return target_.isValid() ? std::optional(static_cast<std::size_t>(target_.row())) : std::nullopt;
}

void GridController::setTarget(std::optional<std::size_t> row)
{
    target_ = row ? QPersistentModelIndex(rows_->index(static_cast<int>(*row), 0)) : QPersistentModelIndex();
    if (gridView_)
        gridView_->updateFocusMark();
}

void GridController::reload(Reveal reveal)
{
    // Cells about to show other fonts must not keep fading in as the old ones.
    gridView_->stopCellAnimations();
    switch (reveal.kind) {
    case Reveal::Kind::position:
        gridView_->relayout(reveal.pos);
        break;
    case Reveal::Kind::animated:
        // The rows the grid shows now fade in.
        repo_.setShowsRevealAnimation(true, *gridView_);
        gridView_->relayout();
        gridView_->scroll(reveal.pos, true);
        repo_.setShowsRevealAnimation(false, *gridView_);
        break;
    case Reveal::Kind::instant:
        gridView_->relayout();
        break;
    }
}

void GridController::changeApplied()
{
    repo_.forgetTagStates();
    const std::vector<std::int64_t> removed = std::exchange(removedRows_, {});
    std::vector<std::int64_t> updated = std::exchange(updatedRows_, {});
    const bool moved = std::exchange(rowsMoved_, false);
    if (!removed.empty() || moved) {
        // In place: the same cell widgets, the reader's position kept. The
        // cells of deleted fonts fade out first, then those below move up.
        if (removed.empty())
            gridView_->relayout();
        else
            gridView_->animateRemoval(removed);
        return;
    }
    // Only fonts that changed: their cells alone are filled again.
    std::vector<std::int64_t> shown;
    for (const std::int64_t row : updated)
        if (gridView_->cellAt(row))
            shown.push_back(row);
    if (!shown.empty())
        repo_.reloadRows(shown, *gridView_);
}

void GridController::setDisplayConfig(const DisplayConfig& config)
{
    repo_.setDisplayConfig(config);
    gridView_->relayout();
}

void GridController::setCollectionMode(bool on)
{
    if (selection_->isCollectionMode == on)
        return;
    selection_->isCollectionMode = on;
    selection_->applyMode();
    selectionDidChange();
}

void GridController::selectAll()
{
    selection_->selectAll();
    selectionDidChange();
}

void GridController::deselectAll()
{
    selection_->deselectAll();
    selectionDidChange();
}

void GridController::gridCellClicked(GridCell& cell, Qt::KeyboardModifiers modifiers)
{
    if (cell.index < 0)
        return;
    // "Click font to view details": a plain click opens the detail, Ctrl
    // collects (the cells show the collect button only with Ctrl then).
    const bool plainClick = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    if (plainClick && clickMayOpenDetail_ && prefs_ && prefs_->integer(Preferences::cellActionPrimary()) == 1) {
        gridCellDoubleClicked(cell);
        return;
    }
    auto kind = GridSelection::Click::plain;
    if (modifiers.testFlag(Qt::ShiftModifier))
        kind = GridSelection::Click::extend;
    else if (modifiers.testFlag(Qt::ControlModifier))
        kind = GridSelection::Click::toggle;
    const auto row = static_cast<std::size_t>(cell.index);
    selection_->click(row, kind, lastTargetedIndex());
    setTarget(row);
    selectionDidChange();
    // The keys go on from the clicked cell.
    gridView_->setFocus(Qt::MouseFocusReason);
}

void GridController::gridCellDoubleClicked(GridCell& cell)
{
    // A double click opens the font's detail.
    const auto& shown = container();
    if (cell.index < 0 || !delegate_ || !shown || static_cast<std::size_t>(cell.index) >= shown->count())
        return;
    delegate_->showDetail(shown->managed(static_cast<std::size_t>(cell.index)).id);
}

void GridController::gridCellActionClicked(GridCell& cell)
{
    const auto& shown = container();
    if (cell.index < 0 || !shown || static_cast<std::size_t>(cell.index) >= shown->count())
        return;
    // The corner offers what a click does not: the details, or collecting
    // the cell's fonts into the Quick Collection or out of it again.
    if (CellConfig::Action::primary().type == CellConfig::Action::ActionType::details) {
        gridCellDoubleClicked(cell);
        return;
    }
    const auto row = static_cast<std::size_t>(cell.index);
    if (selection_->isCollectionMode) {
        // There the selection is the Quick Collection: collecting selects.
        selection_->click(row, GridSelection::Click::toggle, lastTargetedIndex());
        setTarget(row);
        selectionDidChange();
        return;
    }
    if (!selection_->qc)
        return;
    selection_->qc->toggle(shown->managedList(row));
    // The store has the change now; the corners show it at once.
    repo_.forgetTagStates();
    repo_.updateSelectionLooks(*gridView_);
}

void GridController::gridCellFamilyClicked(GridCell& cell)
{
    const auto& shown = container();
    const FontItem* item = repo_.item(cell.index);
    if (!delegate_ || !item || !shown)
        return;
    auto* preview = dynamic_cast<PreviewCell*>(&cell.view());
    delegate_->showFamily(*item, preview ? std::make_shared<PreviewCellHandle>(preview) : nullptr);
}

void GridController::openTarget()
{
    const auto target = lastTargetedIndex();
    const auto& shown = container();
    if (!target || !delegate_ || !shown || *target >= shown->count())
        return;
    delegate_->showDetail(shown->managed(*target).id);
}

void GridController::requestKeyboardContextMenu()
{
    // The target's menu, shown at its cell; the grid's middle when none shows.
    const std::int64_t index = target_.isValid() ? target_.row() : -1;
    QPoint global = gridView_->mapToGlobal(gridView_->rect().center());
    if (GridCell* cell = index >= 0 ? gridView_->cellAt(index) : nullptr)
        global = cell->view().mapToGlobal(cell->view().rect().center());
    emit contextMenuRequested(index, global);
}

bool GridController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == gridView_ && isKeyboardContextMenu(*event)) {
        requestKeyboardContextMenu();
        return true;
    }
    if (watched == gridView_ && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const auto held = key.modifiers() & ~Qt::KeypadModifier;
        if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && held == Qt::NoModifier) {
            openTarget();
            return true;
        }
        if (isContextMenuKey(key)) {
            requestKeyboardContextMenu();
            return true;
        }
        if (key.matches(QKeySequence::SelectAll)) {
            selectAll();
            return true;
        }
        if (key.matches(QKeySequence::Deselect) ||
            (key.key() == Qt::Key_A && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier))) {
            deselectAll();
            return true;
        }
        extendsByKey_ = key.modifiers().testFlag(Qt::ShiftModifier);
        KeyScrollable& target = selection_->isCollectionMode ? static_cast<KeyScrollable&>(*gridView_) : *this;
        const bool handled = keyScroller_.handle(key, target);
        extendsByKey_ = false;
        if (handled)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void GridController::moveDown(KeyScrollStep step) { moveTarget(int(GridTargetMove::down), step); }
void GridController::moveUp(KeyScrollStep step) { moveTarget(int(GridTargetMove::up), step); }
void GridController::moveToPrevious() { moveTarget(int(GridTargetMove::previous), KeyScrollStep::line); }
void GridController::moveToNext() { moveTarget(int(GridTargetMove::next), KeyScrollStep::line); }

void GridController::moveTarget(int move, KeyScrollStep step)
{
    const std::shared_ptr<Container>& shown = repo_.container();
    GridTargetShape shape;
    shape.count = shown ? shown->count() : 0;
    shape.cols = gridView_->cols();
    const int pitch = gridView_->geometry().rowPitch();
    shape.visibleRows = pitch > 0 ? static_cast<std::int64_t>(gridView_->visibleRect().height()) / pitch : 1;
    const auto target = gridTarget(lastTargetedIndex(), GridTargetMove(move), step, shape);
    if (!target)
        return;
    applyTarget(*target, extendsByKey_, false);
}

void GridController::target(std::size_t index)
{
    const std::shared_ptr<Container>& shown = repo_.container();
    if (!shown || index >= shown->count())
        return;
    applyTarget(index, QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier), true);
}

void GridController::setDelegate(FontListDelegate* delegate)
{
    delegate_ = delegate;
    if (!delegate) {
        repo_.setProtectedTest(nullptr);
        return;
    }
    repo_.setProtectedTest([this](const std::filesystem::path& file) {
        FontActing* actions = delegate_ ? delegate_->fontActions() : nullptr;
        return actions && actions->isProtected(file);
    });
}

void GridController::targetAlone(std::size_t index)
{
    const std::shared_ptr<Container>& shown = repo_.container();
    if (!shown || index >= shown->count())
        return;
    applyTarget(index, false, true);
}

void GridController::applyTarget(std::size_t index, bool extend, bool animated)
{
    const auto kind = extend && lastTargetedIndex() ? GridSelection::Click::extend : GridSelection::Click::plain;
    selection_->click(index, kind, lastTargetedIndex());
    setTarget(index);
    selectionDidChange();
    gridView_->scroll(GridView::ScrollPos::reveal(static_cast<std::int64_t>(index)), animated);
}

void GridController::gridCellRightClicked(GridCell& cell, QPoint globalPosition)
{
    emit contextMenuRequested(cell.index, globalPosition);
}

void GridController::gridCellActivationClicked(GridCell& cell)
{
    const std::shared_ptr<Container>& shown = repo_.container();
    if (!delegate_ || !shown || cell.index < 0 || static_cast<std::size_t>(cell.index) >= shown->count())
        return;
    const auto row = static_cast<std::size_t>(cell.index);
    // As the table's badge: fonts all on are switched off, any other state on.
    const std::vector<ManagedFont> fonts = shown->managedList(row);
    bool allOn = !fonts.empty();
    for (const ManagedFont& font : fonts)
        allOn = allOn && (shown->isTagged(font, Tag::active()) || shown->isTagged(font, Tag::tempActive()));
    delegate_->toggleActivation(fonts, !allOn);
}

void GridController::gridCellActivationShiftClicked(GridCell& cell)
{
    const std::shared_ptr<Container>& shown = repo_.container();
    if (!delegate_ || !shown || cell.index < 0 || static_cast<std::size_t>(cell.index) >= shown->count())
        return;
    // With Shift the badge offers to switch off, whatever the state: the
    // fonts of the cell that are on go off.
    std::vector<ManagedFont> on;
    for (const ManagedFont& font : shown->managedList(static_cast<std::size_t>(cell.index)))
        if (shown->isTagged(font, Tag::active()) || shown->isTagged(font, Tag::tempActive()))
            on.push_back(font);
    if (!on.empty())
        delegate_->toggleActivation(on, false);
}

void GridController::gridCellDragStarted(GridCell& cell)
{
    if (!dragSource_)
        return;
    auto* preview = dynamic_cast<PreviewCell*>(&cell.view());
    if (!preview)
        return;
    const std::shared_ptr<Container>& shown = repo_.container();
    if (!shown || cell.index < 0 || static_cast<std::size_t>(cell.index) >= shown->count()) {
        preview->dragFont(*dragSource_);
        return;
    }
    // The drag carries what the cell's menu acts on: a selected cell the
    // whole selection, any other cell its own fonts (a family in a grouped grid).
    const auto row = static_cast<std::size_t>(cell.index);
    const std::vector<ManagedFont> dragged = selection_->isSelected(row) && selection_->selection
                                                 ? selection_->selection->fonts(*shown)
                                                 : shown->managedList(row);
    if (dragged.empty())
        return;
    const ManagedFont primary = shown->managed(row);
    dragSource_->drag({fontDragDescriptor(dragged, primary, primary.familyName)}, preview->grab(),
                      Qt::CopyAction | Qt::MoveAction);
}

void GridController::selectionDidChange()
{
    repo_.updateSelectionLooks(*gridView_);
    gridView_->announceSelectionChange();
    emit selectionChanged();
}

} // namespace glyphora
