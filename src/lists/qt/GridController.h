#pragma once
// The font grid: owns a GridView over a GridRepo and the grid's selection,
// follows the container's changes as row updates (one modified font
// refills its one cell; inserted and deleted rows re-lay the grid out in
// place, keeping the reader's position and every cell widget), turns clicks
// into selection changes and follows the "cellActionPrimary" preference
// into and out of collection mode.
//
// The navigation keys on the grid move the target (window/GridTargeting):
// the cell they reach is selected alone, with Shift added to the selection
// from the previous target, and scrolled into view. In collection mode,
// where selecting collects, they only scroll. Return and Enter open the
// target's detail (as a double click does); the Menu key and Shift+F10 ask
// for the target's context menu (contextMenuRequested, at its cell).
//
// The controller lays its grid out itself on scrolling and resizing (the
// grid's own automatic relayout is off), so that a reveal it asks for is not
// undone by the grid. Main thread only.
//
//     GridController grid(container, config, GridLayoutMode::fill, selection);
//     layout->addWidget(&grid.gridView());
//     grid.reload(GridReveal::top());

#include "foundation/SimpleNotifier.h"
#include "lists/qt/ContainerListModel.h"
#include "ui/grid/qt/GridView.h"
#include "ui/drag/qt/InternalDragSource.h"
#include "ui/gestures/qt/KeyScroller.h"
#include "lists/FontListDelegate.h"
#include "lists/GridSelection.h"
#include "lists/OverviewControlling.h"
#include "lists/qt/GridRepo.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <memory>
#include <optional>

namespace glyphora {

class Preferences;

class GridController final : public QObject, private GridCellDelegate, private KeyScrollable {
    Q_OBJECT

public:
    // How the grid scrolls after a reload (see GridReveal).
    using Reveal = GridReveal;

    // `padding` is both the margin around the cells and the space between
    // them (the grid spacing). `prefs` must outlive the controller.
    GridController(std::shared_ptr<Container> container, const DisplayConfig& config, GridLayoutMode layout,
                   std::shared_ptr<GridSelection> selection, int spacing = 7, Preferences* prefs = nullptr,
                   GridRepo::ImageSourceFactory imageSources = nullptr);
    ~GridController() override;

    // The grid; its owner may reparent it (into a layout).
    GridView& gridView() const { return *gridView_; }
    GridRepo& dataSource() { return repo_; }
    GridSelection& selection() const { return *selection_; }
    const std::shared_ptr<Container>& container() const { return repo_.container(); }
    // The grid's rows as a live list: changes of the container reach the
    // grid through it once it observes the container (observeContainer()).
    ContainerListModel& rows() const { return *rows_; }
    std::optional<std::size_t> lastTargetedIndex() const;
    // Makes the cell at the index the target: selects it (from the last
    // target on while Shift is held), records it and scrolls it into view,
    // animated. An index outside the grid changes nothing.
    void target(std::size_t index);
    // As target(), with the cell selected alone whatever keys are held (the
    // font type-to-select found).
    void targetAlone(std::size_t index);

    // Selects every shown font (Ctrl+A), or none of them (Ctrl+Shift+A); in
    // collection mode these collect the shown fonts or let them go.
    void selectAll();
    void deselectAll();

    // Whether the grid paints the content theme's grid background.
    bool hasBackground() const { return hasBackground_; }
    void setHasBackground(bool has);
    void updateBackground();

    // New rows to show: a fresh selection (collection mode keeps the Quick
    // Collection), then a reload that scrolls as asked.
    // The grid's first container shows at rest, whatever the reveal: no
    // earlier screen stands there to move from, and the cells of a first
    // screen that fade for two seconds keep it unfinished all that time.
    void setContainer(std::shared_ptr<Container> container, Reveal reveal);
    // Reads the rows again and scrolls as asked.
    void reload(Reveal reveal);
    // Has the rows follow the container's own changes (until the next
    // container): the initial state reloads in place; an update moves the
    // cells in place, or fills only the cells of fonts that changed.
    void observeContainer();
    // New preview settings for every cell; the cell size follows.
    void setDisplayConfig(const DisplayConfig& config);
    // Into or out of collection mode.
    void setCollectionMode(bool on);
    // Where activation badge clicks go (held weakly: the coordinator
    // outlives its lists), and whose font actions tell protected system
    // fonts; none: clicks do nothing and no badge shows locked.
    void setDelegate(FontListDelegate* delegate);
    // Whether a plain click opens the font's detail while "cellActionPrimary"
    // says so (1): the overview's grid does, grids inside the detail do not.
    void setClickMayOpenDetail(bool may) { clickMayOpenDetail_ = may; }
    // The source of the cells' font drags (not owned); none: cells drag nothing.
    void setDragSource(FontDragSource* source) { dragSource_ = source; }

signals:
    void selectionChanged();
    void contextMenuRequested(std::int64_t index, QPoint globalPosition);

private:
    void gridCellClicked(GridCell& cell, Qt::KeyboardModifiers modifiers) override;
    void gridCellRightClicked(GridCell& cell, QPoint globalPosition) override;
    void gridCellActivationClicked(GridCell& cell) override;
    void gridCellActivationShiftClicked(GridCell& cell) override;
    void gridCellDragStarted(GridCell& cell) override;
    void gridCellDoubleClicked(GridCell& cell) override;
    void gridCellActionClicked(GridCell& cell) override;
    void gridCellFamilyClicked(GridCell& cell) override;
    void selectionDidChange();
    void openTarget();
    void requestKeyboardContextMenu();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;
    void moveToPrevious() override;
    void moveToNext() override;
    void moveTarget(int move, KeyScrollStep step);
    void applyTarget(std::size_t index, bool extend, bool animated);
    void setTarget(std::optional<std::size_t> row);
    // Once the steps of a change are applied: the grid lays out once.
    void changeApplied();

    GridRepo repo_;
    // A child of the controller.
    ContainerListModel* rows_;
    // What the steps of the change being applied did.
    std::vector<std::int64_t> removedRows_;
    std::vector<std::int64_t> updatedRows_;
    bool rowsMoved_ = false;
    bool settingContainer_ = false;
    bool hasInitiallyLoaded_ = false;
    std::shared_ptr<GridSelection> selection_;
    QPointer<GridView> gridView_;
    bool hasBackground_ = true;
    // Follows its row as rows come, go and move.
    QPersistentModelIndex target_;
    SimpleNotifier<Void>::SubscriptionPtr primaryActionSub_;
    FontListDelegate* delegate_ = nullptr;
    Preferences* prefs_ = nullptr;
    bool clickMayOpenDetail_ = false;
    QPointer<FontDragSource> dragSource_;
    KeyScroller keyScroller_;
    // Shift is held on the key being handled.
    bool extendsByKey_ = false;
};

} // namespace glyphora
