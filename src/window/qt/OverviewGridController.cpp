#include "window/qt/OverviewGridController.h"

#include "ui/frames/qt/FloatScroller.h"

#include <QMenu>

#include "foundation/Preferences.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/EmptyContainer.h"
#include "library/FontSet.h"
#include "base/dispatch/DispatchQueue.h"
#include "preview/qt/PreviewGridCell.h"
#include "lists/GridSelection.h"
#include "window/FontMenuOrigin.h"
#include "window/TypeSelectMatch.h"
#include "window/qt/FontContextMenus.h"
#include "window/qt/TyperKeyInput.h"
#include "lists/qt/GridController.h"
#include "lists/qt/PreviewCellHandle.h"

#include <QPointer>

namespace glyphora {

namespace {

// The space around and between the cells.
constexpr int gridSpacing = 7;

bool collectionMode(const Preferences& prefs)
{
    const auto action = prefs.integer(Preferences::cellActionPrimary());
    return action == 1 || action == 2;
}

} // namespace

OverviewGridController::OverviewGridController(OverviewDelegate& delegate, Preferences& prefs,
                                               std::shared_ptr<FontCollecting> qc)
    : OverviewContent(delegate, prefs)
{
    std::shared_ptr<Container> empty = std::make_shared<EmptyContainer>();
    auto selection = std::make_shared<GridSelection>(empty, std::move(qc), collectionMode(prefs));
    gridController_ = std::make_unique<GridController>(empty, displayConfig(), GridLayoutMode::fill, selection,
                                                       gridSpacing, &prefs);
    // The grid's badges and drags act through the coordinator.
    gridController_->setDelegate(&delegate);
    gridController_->setClickMayOpenDetail(true);
    gridController_->setDragSource(&dragSource());
    // The overview's vertical scroller, whose track the user may hide, as
    // the list's.
    gridController_->gridView().setVerticalScrollBar(
        new FloatScroller(false, std::string("overview"), Qt::Vertical));
    setContentWidget(&gridController_->gridView());
    applyLayout();
    // Typed letters select the first font whose name begins with them; the
    // grid's own keys (arrows, Space, Return) go on to it.
    typer_ = std::make_unique<TyperKeyFilter>(gridController_->gridView(), [this](const std::string& sequence) {
        const auto& shown = gridController_->selection().container;
        if (!shown)
            return;
        if (const auto row = typeSelectRow(*shown, sequence))
            gridController_->targetAlone(*row);
    });
    QObject::connect(gridController_.get(), &GridController::contextMenuRequested, &view(),
                     [this](std::int64_t index, QPoint globalPosition) { showContextMenu(index, globalPosition); });

    // "showList" may be written on any thread; the layout follows on the main queue.
    QPointer<QWidget> alive(&view());
    layoutSub_ = prefs.notifier(Preferences::showList()).subscribe([this, alive](const Void&) {
        DispatchQueue::main().async([this, alive] {
            if (!alive)
                return;
            applyLayout();
            gridController_->reload(GridReveal::top());
        });
    });
}

OverviewGridController::~OverviewGridController() = default;

namespace {

// The selected fonts of the shown ones, in their order, as a menu needs them.
// The grid's own selection (ids) over a list of stored rows is found by
// reading the rows' ids, families and files alone: a menu of a hundred
// thousand selected fonts reads none of their records.
MenuFonts selectedMenuFonts(const Container& shown, const FontCollecting& selection)
{
    const auto* set = dynamic_cast<const FontSet*>(&selection);
    if (const auto rows = set ? shown.storedRows() : std::nullopt) {
        try {
            const std::unordered_set<std::string>& ids = set->ids();
            return MenuFonts::read(rows->configuration, rows->keys,
                                   [&ids](const std::string& id) { return ids.contains(id); });
        } catch (const std::exception& error) {
            Support::logger().error({"Could not read the selected fonts", error.what()});
            return {};
        }
    }
    return MenuFonts(selection.fonts(shown));
}

} // namespace

MenuFonts OverviewGridController::menuFonts(std::int64_t index, std::optional<std::string>& clickedID) const
{
    GridSelection& selection = gridController_->selection();
    const std::shared_ptr<Container>& shown = selection.container;
    // No cell (the menu key with no target): the selection, if any.
    if (shown && index < 0 && selection.selection)
        return selectedMenuFonts(*shown, *selection.selection);
    if (!shown || index < 0 || static_cast<std::size_t>(index) >= shown->count())
        return {};
    // A cell is a row of the shown container: in a grouped grid it stands for
    // a family, whose fonts are not at that position among all the fonts.
    const auto row = static_cast<std::size_t>(index);
    clickedID = shown->managed(row).id;
    // A selected cell stands for the selection; any other for its own fonts.
    if (selection.isSelected(row) && selection.selection)
        return selectedMenuFonts(*shown, *selection.selection);
    return MenuFonts(shown->managedList(row));
}

void OverviewGridController::showContextMenu(std::int64_t index, QPoint globalPosition)
{
    std::optional<std::string> clickedID;
    auto fonts = menuFonts(index, clickedID);
    const FontDelegate::Origin origin = fontMenuOrigin({fonts.size(), clickedID, false});
    if (QMenu* menu =
            makeFontContextMenu(delegate_, std::move(fonts), origin, gridController_->gridView(), globalPosition))
        menu->popup(globalPosition);
}

std::vector<ManagedFont> OverviewGridController::selectedFonts() const
{
    GridSelection& selection = gridController_->selection();
    if (!selection.container || !selection.selection)
        return {};
    return selection.selection->fonts(*selection.container);
}

void OverviewGridController::applyLayout()
{
    gridController_->gridView().setGridLayout(prefs_.boolValue(Preferences::showList()) ? GridLayoutMode::single
                                                                                         : GridLayoutMode::fill);
}

void OverviewGridController::showDetail(std::int64_t index, std::optional<DetailTab> tab)
{
    const auto& container = gridController_->container();
    if (!container || index < 0 || static_cast<std::size_t>(index) >= container->count())
        return;
    delegate_.showDetail(container->managed(static_cast<std::size_t>(index)).id, tab);
}

GridScrollPos OverviewGridController::scrollPosition() const
{
    return gridController_->gridView().scrollPos();
}

Size OverviewGridController::cellSize() const
{
    const QSize size = gridController_->gridView().cellSize();
    return {static_cast<double>(size.width()), static_cast<double>(size.height())};
}

std::shared_ptr<OverviewCell> OverviewGridController::cell(const std::string& fontID) const
{
    for (GridCell* gridCell : gridController_->gridView().visibleCells()) {
        auto* preview = dynamic_cast<PreviewGridCell*>(gridCell);
        if (preview && preview->fontItem() && preview->fontItem()->id() == fontID)
            return std::make_shared<PreviewCellHandle>(preview);
    }
    return nullptr;
}

void OverviewGridController::setContainer(std::shared_ptr<Container> container, const GridReveal& reveal)
{
    Support::logger().debug({"Set new container"});
    hideMessage();
    gridController_->setContainer(std::move(container), reveal);
    gridController_->observeContainer();
}

void OverviewGridController::clearFonts()
{
    gridController_->setContainer(std::make_shared<EmptyContainer>(), GridReveal::instant());
}

void OverviewGridController::themeChanged()
{
    gridController_->updateBackground();
}

void OverviewGridController::displayConfigChanged(const DisplayConfig& config)
{
    gridController_->setDisplayConfig(config);
}

} // namespace glyphora
