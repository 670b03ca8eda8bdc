#include "window/qt/OverviewTableController.h"

#include "window/qt/TyperKeyInput.h"

#include "window/FontMenuOrigin.h"
#include "window/qt/FontContextMenus.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "fileops/FontDelegate.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/EmptyContainer.h"
#include "library/FontCollecting.h"
#include "library/OutlineRepo.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewCell.h"
#include "ui/base/qt/UiText.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "lists/qt/TableColumnManager.h"
#include "window/qt/OverviewTableView.h"
#include "lists/qt/PreviewCellHandle.h"

#include <QHeaderView>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>

namespace glyphora {

namespace {

// Return or Enter on the current row, or a double click on a row (not on
// its family's disclosure), opens the row.
class RowOpener final : public QObject {
public:
    RowOpener(OutlineView& view, std::function<void(const QModelIndex&)> open)
        : QObject(&view), view_(view), viewport_(view.viewport()), open_(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &view_ && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            const auto held = key->modifiers() & ~Qt::KeypadModifier;
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::NoModifier &&
                view_.currentIndex().isValid()) {
                open_(view_.currentIndex());
                return true;
            }
        }
        // The viewport as an object: the view may be part way through its teardown.
        if (watched == viewport_.data() && event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint point = mouse->position().toPoint();
            const QModelIndex row = view_.indexAt(point);
            if (mouse->button() == Qt::LeftButton && row.isValid() && !view_.outlineCellRect(row).contains(point)) {
                open_(row);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    OutlineView& view_;
    QPointer<QObject> viewport_;
    std::function<void(const QModelIndex&)> open_;
};

// The preview row's quick action, handed to the controller.
class PreviewActions final : public PreviewCellDelegate {
public:
    explicit PreviewActions(std::function<void()> action) : action_(std::move(action)) {}
    void previewCellActionClicked() override
    {
        if (action_)
            action_();
    }

private:
    std::function<void()> action_;
};

} // namespace

const std::set<FontTableColumn>& OverviewTableController::defaultHiddenColumns()
{
    static const std::set<FontTableColumn> hidden = hiddenColumns(FontTableList::overview);
    return hidden;
}

AutoSizeConfig OverviewTableController::autoSize()
{
    return AutoSizeConfig::configurable(AutoSize::fitParentSoft, AutoSize::none, Preferences::overviewTableFit());
}

OverviewTableController::OverviewTableController(OverviewDelegate& delegate, Preferences& prefs,
                                                 std::shared_ptr<MainStorage> storage)
    : OverviewContent(delegate, prefs), storage_(std::move(storage)),
      columns_(TableColumnManager::forList(FontTableList::overview, prefs)),
      tableView_(new OverviewTableView(std::make_unique<EngineImageSource>()))
{
    setContentWidget(tableView_);
    setContainer(std::make_shared<EmptyContainer>(), GridReveal::instant());
    tableView_->updatePreview(displayConfig());

    // The preview row's family badge opens the family; its compare button
    // compares the main font, or ends comparing it.
    PreviewCell* preview = &tableView_->preview();
    preview->setShowCompareButton(true);
    QObject::connect(preview, &PreviewCell::familyRequested, tableView_, [this, preview] {
        if (mainFontItem_)
            delegate_.showFamily(*mainFontItem_, std::make_shared<PreviewCellHandle>(preview));
    });
    // Its corner collects the main font into the Quick Collection or lets it
    // go, or opens its details, as the grid's cells do.
    previewActions_ = std::make_unique<PreviewActions>([this] { performPreviewAction(); });
    preview->setDelegate(previewActions_.get());
    QObject::connect(preview, &PreviewCell::compareRequested, tableView_, [this] {
        auto fonts = delegate_.fontDelegate();
        if (!fonts || !mainFontItem_)
            return;
        const auto& compared = displayConfig().compareItem;
        if (compared && compared->id() == mainFontItem_->id()) {
            if (fonts->compareHandler)
                fonts->compareHandler(std::nullopt);
        } else {
            fonts->compare(mainFontItem_->id());
        }
    });
}

OverviewTableController::~OverviewTableController()
{
    // The preview may outlive this controller in its parent's teardown.
    tableView_->preview().setDelegate(nullptr);
    // The table's view lives in the overview's view; it goes before its model.
    if (tableModel_)
        delete tableDelegate_->outlineView();
}

const TableColumnStorage& OverviewTableController::columnStorage() const
{
    return columns_->storage();
}

GridScrollPos OverviewTableController::scrollPosition() const
{
    return {0, 0.0, static_cast<double>(tableDelegate_->outlineView()->verticalScrollBar()->value())};
}

Size OverviewTableController::cellSize() const
{
    const QSize size = tableView_->preview().size();
    return {static_cast<double>(size.width()), static_cast<double>(size.height())};
}

std::shared_ptr<OverviewCell> OverviewTableController::cell(const std::string& fontID) const
{
    PreviewCell& preview = tableView_->preview();
    if (preview.fontItem() && preview.fontItem()->id() == fontID)
        return std::make_shared<PreviewCellHandle>(&preview);
    return nullptr;
}

std::vector<ManagedFont> OverviewTableController::selectedFonts() const
{
    if (!tableModel_)
        return {};
    return tableModel_->fonts(tableDelegate_->outlineView()->selectedRows());
}

void OverviewTableController::setContainer(std::shared_ptr<Container> container, const GridReveal& reveal)
{
    Support::logger().debug({"Set new container"});
    hideMessage();
    const int previousOffset = tableModel_ ? tableDelegate_->outlineView()->verticalScrollBar()->value() : 0;

    auto repo = std::make_shared<OutlineRepo>(std::move(container), storage_->store()->db());
    OutlineView* view = nullptr;
    if (tableModel_ && tableModel_->canShow(*repo)) {
        showRows(std::move(repo));
        view = tableDelegate_->outlineView();
        // The rows are laid out now, so that the scroll range takes the
        // offset; rows that all stayed keep their layout.
        view->layOutPendingItems();
    } else {
        makeTable(std::move(repo));
        view = tableDelegate_->outlineView();
        view->doItemsLayout();
    }
    const int offset = reveal.kind == GridReveal::Kind::instant ? previousOffset
                                                                 : static_cast<int>(reveal.pos.offset.value_or(0));
    view->verticalScrollBar()->setValue(offset);
    followShownFonts();
}

void OverviewTableController::followShownFonts()
{
    if (!tableModel_ || !tableDelegate_)
        return;
    // The user's row holds the main font.
    if (tableDelegate_->outlineView()->currentIndex().isValid())
        return;
    const std::shared_ptr<Container>& shown = tableModel_->repo()->container();
    if (mainFont_ && shown && shown->rowOf(*mainFont_))
        return;
    // Without one the list's focus rests on its first row: the preview shows
    // that row's font rather than an empty strip, or one of another source.
    const QModelIndex first = tableModel_->index(0, 0);
    const std::vector<ManagedFont> fonts =
        first.isValid() ? tableModel_->fonts(first) : std::vector<ManagedFont>{};
    if (fonts.empty()) {
        if (mainFont_ || mainFontItem_)
            setMainFont(std::nullopt, std::nullopt);
        return;
    }
    delegate_.mainFontChanged(fonts.front());
}

void OverviewTableController::performPreviewAction()
{
    if (!mainFontItem_ || !mainFont_)
        return;
    if (CellConfig::Action::primary().type == CellConfig::Action::ActionType::details) {
        delegate_.showDetail(*mainFontItem_, std::make_shared<PreviewCellHandle>(&tableView_->preview()));
        return;
    }
    const std::shared_ptr<FontCollecting> collection = delegate_.quickCollection();
    if (!collection)
        return;
    collection->toggle({*mainFont_});
    showMainFont();
}

void OverviewTableController::showRows(std::shared_ptr<OutlineRepo> repo)
{
    // Other rows of the same list (a new filter or order): the table and its
    // view stay, with their columns, selection and open families; the rows
    // change as they would with the container. The row the current one
    // stood on may go: that is no move of the user's to another font, so
    // the main font stays and the table has no current row.
    OutlineView* view = tableDelegate_->outlineView();
    const QPersistentModelIndex current = view->currentIndex();
    const bool hadCurrent = current.isValid();
    replacingRows_ = true;
    view->setReplacingRows(true);
    bool shownAnew = false;
    // Rows shown anew lay the columns out afresh: they keep their widths.
    columns_->keepingWidths([&] { shownAnew = tableModel_->setRepo(repo); });
    if (hadCurrent && !current.isValid())
        view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    view->setReplacingRows(false);
    replacingRows_ = false;
    repo_ = std::move(repo);
    if (shownAnew)
        applyFit();
    showSortIndicator();
}

void OverviewTableController::makeTable(std::shared_ptr<OutlineRepo> repo)
{
    // Rows of another shape: a new table and view replace the old ones.
    auto table = std::make_unique<FontTableModel>(repo, storage_->store()->db());
    auto rows = std::make_unique<FontTableOutlineDelegate>(*table);
    // Every kind is a column of the table; the column manager hides those
    // the layout hides, so showing one again needs no new table.
    std::vector<FontTableColumn> kinds;
    for (const auto& column : columns_->storage().tableColumns())
        kinds.push_back(column.kind);
    table->setColumns(kinds);
    // The badges and drags of the table act through the coordinator.
    rows->setActivationHandler([this](const std::vector<ManagedFont>& fonts, bool activate) {
        delegate_.toggleActivation(fonts, activate);
    });
    rows->setCollectHandler([this](const std::vector<ManagedFont>& fonts, bool collect) {
        const std::shared_ptr<FontCollecting> collection = delegate_.quickCollection();
        if (!collection)
            return;
        collect ? collection->add(fonts) : collection->remove(fonts);
    });
    table->setProtectedTest([this](const std::filesystem::path& file) {
        FontActing* actions = delegate_.fontActions();
        return actions && actions->isProtected(file);
    });
    rows->setDragSource(&dragSource());
    // The font context menu of the rows a right click concerns.
    rows->setMenuProvider(
        [this, raw = rows.get()](MenuFonts fonts, const FontMenuClick& click) -> QMenu* {
            return makeFontContextMenu(delegate_, std::move(fonts), fontMenuOrigin(click), *raw->outlineView(),
                                       QCursor::pos(), attachMarker());
        });
    table->reload();
    table->observeContainer();
    OutlineView* view = rows->outlineView();
    tableView_->setTable(view);
    // Fonts that come or go (the list fills while it loads, a font is
    // removed) may change the font the preview stands for.
    // A change of the tags (an activation, the Quick Collection) shows on
    // the preview as on the rows.
    QObject::connect(table.get(), &LiveListModel::changeApplied, view, [this] {
        followShownFonts();
        followMainFontState();
    });

    if (tableDelegate_)
        delete tableDelegate_->outlineView();
    // The old delegate goes before the old model it shows.
    tableDelegate_ = std::move(rows);
    tableModel_ = std::move(table);
    repo_ = std::move(repo);
    // The manager gives the table its themed header with the column menu,
    // the stored layout, and follows the table's width while the fit is on.
    columns_->install(view);
    applyFit();

    QHeaderView* header = view->header();
    // The outline's disclosure column stays in front.
    header->setFirstSectionMovable(false);
    // A click on a column's header sorts the list by the column's key, the
    // other way round when it sorts by it already; the whole list follows,
    // as when the key is chosen from the View menu's Sort by.
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    showSortIndicator();
    QObject::connect(header, &QHeaderView::sectionClicked, view, [this](int logical) { sortByColumn(logical); });
    // The row the user moves to becomes the main font of the preview row.
    QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, view,
                     [this](const QModelIndex& current) {
                         if (replacingRows_)
                             return;
                         const auto fonts = tableModel_->fonts(current);
                         if (!fonts.empty())
                             delegate_.mainFontChanged(fonts.front());
                     });

    // Double click and Return open the row's font in the detail, as the
    // grid's cells do (a family row its first font); with "Click font to
    // view details" a plain click does.
    view->setExpandsOnDoubleClick(false);
    // Typed letters select the family whose name begins with them (the
    // group the outline's repository finds), before the table's own keys.
    typer_ = std::make_unique<TyperKeyFilter>(*view, [this](const std::string& sequence) {
        if (!tableModel_)
            return;
        const auto group = tableModel_->repo()->group(sequence);
        const QModelIndex row = group ? tableModel_->groupIndex(group->id) : QModelIndex();
        if (!row.isValid())
            return;
        OutlineView* shown = tableDelegate_->outlineView();
        shown->selectRows({row});
        shown->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        shown->scrollTo(row);
    });
    auto* opener = new RowOpener(*view, [this](const QModelIndex& row) { openDetail(row); });
    view->installEventFilter(opener);
    view->viewport()->installEventFilter(opener);
    QObject::connect(view, &QAbstractItemView::clicked, view, [this](const QModelIndex& row) {
        const bool plain = !(QGuiApplication::keyboardModifiers() &
                             (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        if (plain && prefs_.integer(Preferences::cellActionPrimary()) == 1)
            openDetail(row);
    });
}

void OverviewTableController::openDetail(const QModelIndex& row)
{
    const auto fonts = tableModel_->fonts(row.siblingAtColumn(0));
    if (!fonts.empty())
        delegate_.showDetail(fonts.front().id);
}

void OverviewTableController::applyFit()
{
    if (autoresizesColumns(columns_->effectiveAutoSize()))
        columns_->sizeToFit();
}

void OverviewTableController::themeChanged()
{
    columns_->updateHeader();
}

void OverviewTableController::showSortIndicator()
{
    const Ordering& ordering = tableModel_->repo()->container()->ordering();
    // The random order and keys without a shown column show no indicator.
    tableDelegate_->outlineView()->header()->setSortIndicator(
        tableModel_->column(ordering.key), ordering.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void OverviewTableController::sortByColumn(int logical)
{
    const auto kind = tableModel_->kind(logical);
    if (!kind) {
        showSortIndicator();
        return;
    }
    const Ordering shown = tableModel_->repo()->container()->ordering();
    const Ordering next{*kind, shown.key == *kind ? !shown.ascending : true};
    tableDelegate_->outlineView()->header()->setSortIndicator(
        logical, next.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // The overview reloads its list when the saved ordering changes.
    next.save();
}

void OverviewTableController::setMainFont(const std::optional<FontItem>& item, const std::optional<ManagedFont>& font)
{
    mainFontItem_ = item;
    mainFont_ = font;
    showMainFont();
}

void OverviewTableController::showMainFont()
{
    if (!mainFontItem_) {
        tableView_->reset(mainFont_ ? std::optional<std::string>(mainFont_->displayName) : std::nullopt);
        return;
    }
    const bool collected =
        mainFont_ && storage_->tagStorage()->font(*mainFont_, Tag::quickCollection());
    // The family whose row holds the main font: its faces are counted and
    // its badge shown, as the grid's cell of that family shows them.
    int familyCount = 1;
    CellConfig::Activation activation = CellConfig::Activation::hidden();
    if (tableModel_) {
        const QModelIndex row = mainFontRow();
        std::vector<ManagedFont> fonts = row.isValid() ? tableModel_->fonts(row) : std::vector<ManagedFont>{};
        if (fonts.empty() && mainFont_)
            fonts.push_back(*mainFont_);
        familyCount = std::max(1, static_cast<int>(fonts.size()));
        activation = tableModel_->activationOf(fonts);
    }
    // The corner offers the cells' quick action, in effect while collected.
    CellConfig::Action action = CellConfig::Action::primary();
    action.isActive = action.type == CellConfig::Action::ActionType::collect && collected;
    tableView_->preview().setAction(action);
    tableView_->update(*mainFontItem_, collected, activation, familyCount, displayConfig());
}

AttachMarker OverviewTableController::attachMarker()
{
    // The rows of the fonts are outlined while the popover shows: a face in
    // a closed family by its family's row. The table may be made anew
    // before the popover ends; its old view is gone then.
    QPointer<OutlineView> view = tableDelegate_ ? tableDelegate_->outlineView() : nullptr;
    return [this, view](const std::vector<ManagedFont>& fonts) {
        if (!view)
            return;
        if (fonts.empty()) {
            view->highlighter().detach();
            return;
        }
        std::vector<QModelIndex> rows;
        if (tableModel_ && view == tableDelegate_->outlineView())
            for (const ManagedFont& font : fonts) {
                QModelIndex row = tableModel_->fontIndex(font.id).siblingAtColumn(0);
                if (row.parent().isValid() && !view->isExpanded(row.parent()))
                    row = row.parent();
                if (row.isValid() && std::find(rows.begin(), rows.end(), row) == rows.end())
                    rows.push_back(row);
            }
        if (rows.empty())
            view->highlighter().detach();
        else
            view->highlighter().attach(rows, *view);
    };
}

QModelIndex OverviewTableController::mainFontRow() const
{
    if (!tableModel_ || !tableDelegate_)
        return {};
    QModelIndex row = tableDelegate_->outlineView()->currentIndex().siblingAtColumn(0);
    if (!row.isValid() && mainFont_)
        row = tableModel_->fontIndex(mainFont_->id);
    if (row.parent().isValid())
        row = row.parent();
    return row;
}

void OverviewTableController::followMainFontState()
{
    if (!mainFontItem_ || !mainFont_ || !tableModel_)
        return;
    PreviewCell& preview = tableView_->preview();
    const QModelIndex row = mainFontRow();
    std::vector<ManagedFont> fonts = row.isValid() ? tableModel_->fonts(row) : std::vector<ManagedFont>{};
    if (fonts.empty())
        fonts.push_back(*mainFont_);
    const bool collected = storage_->tagStorage()->font(*mainFont_, Tag::quickCollection());
    // Shown anew (and pulsing) only when its activation or membership changed.
    if (!(tableModel_->activationOf(fonts) == preview.activationState()) ||
        collected != preview.action().isActive)
        showMainFont();
}

void OverviewTableController::displayConfigChanged(const DisplayConfig& config)
{
    tableView_->updatePreview(config);
    if (mainFontItem_)
        showMainFont();
}

} // namespace glyphora
