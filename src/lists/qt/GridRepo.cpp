#include "lists/qt/GridRepo.h"

#include "preview/PreviewCellSize.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewGridCell.h"
#include "storage/ManagedFamily.h"
#include "base/dispatch/MainQueue.h"
#include "ui/base/qt/TitlesInView.h"

#include <QPointer>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

namespace glyphora {

GridRepo::GridRepo(std::shared_ptr<Container> container, std::shared_ptr<GridSelection> selection,
                   DisplayConfig displayConfig, ImageSourceFactory imageSources)
    : container_(std::move(container)), selection_(std::move(selection)), displayConfig_(std::move(displayConfig)),
      imageSources_(std::move(imageSources))
{
    if (!imageSources_)
        imageSources_ = [] { return std::make_unique<EngineImageSource>(); };
    titlesInView_ = std::make_shared<TitlesInView>([this] {
        std::vector<QString> titles;
        if (titlesGrid_)
            for (GridCell* cell : titlesGrid_->visibleCells())
                if (const auto& title = static_cast<PreviewGridCell&>(cell->view()).shownTitle())
                    titles.push_back(QString::fromStdString(*title));
        return titles;
    });
}

void GridRepo::titlesChanged() const
{
    titlesInView_->invalidate();
    if (titlesUpdatePending_ || !titlesGrid_)
        return;
    titlesUpdatePending_ = true;
    std::weak_ptr<int> alive = alive_;
    QPointer<GridView> grid = titlesGrid_;
    DispatchQueue::main().async([this, alive, grid] {
        if (alive.expired())
            return;
        titlesUpdatePending_ = false;
        if (!grid)
            return;
        for (GridCell* cell : grid->visibleCells())
            static_cast<PreviewGridCell&>(cell->view()).updateDrawnTitle();
    });
}

GridRepo::~GridRepo() = default;

void GridRepo::setTagStore(std::shared_ptr<Database> database)
{
    tagStates_.reset();
    fileStore_ = database;
    files_.clear();
    if (!database)
        return;
    // Fonts not read are asked of the container, as without a store.
    tagStates_.emplace(
        std::move(database),
        [this](const ManagedFont& font, const Tag& tag) { return container_ && container_->isTagged(font, tag); },
        std::vector<Tag>{Tag::active(), Tag::tempActive(), Tag::quickCollection()});
}

void GridRepo::setContainer(std::shared_ptr<Container> container)
{
    container_ = std::move(container);
    if (tagStates_)
        tagStates_->clear();
    files_.clear();
    protectedFiles_.clear();
    familyNames_.clear();
    previousItems_.clear();
    for (auto& [row, item] : items_) {
        std::string id = item.id();
        previousItems_.insert_or_assign(std::move(id), std::move(item));
    }
    items_.clear();
    rowFonts_.clear();
    pending_.clear();
    ++generation_;
}

const FontItem* GridRepo::item(std::int64_t row) const
{
    const auto found = items_.find(row);
    return found == items_.end() ? nullptr : &found->second;
}

void GridRepo::forgetTagStates()
{
    // The fonts may have changed since those items were made.
    previousItems_.clear();
    // The rows read them again as they fill.
    if (tagStates_)
        tagStates_->clear();
    files_.clear();
    // A family may have been renamed.
    familyNames_.clear();
}

std::optional<std::string> GridRepo::title(std::int64_t row) const
{
    if (!container_ || row < 0 || static_cast<std::size_t>(row) >= container_->count())
        return std::nullopt;
    ManagedFont font;
    if (auto read = rowFonts_.find(row); read != rowFonts_.end() && !read->second.empty()) {
        // A family's faces share its name and key; a flat row is one font.
        font = read->second.front();
    } else {
        try {
            font = container_->managed(static_cast<std::size_t>(row));
        } catch (const std::exception&) {
            // Deleted since the rows were counted: its removal is on its way.
            return std::nullopt;
        }
    }
    if (!container_->isGrouping() || !font.family)
        return font.localizedDisplayName.value_or(font.displayName);
    // One face's name would stand for the whole family: the family's own.
    if (!fileStore_)
        return font.familyName;
    const ObjectKey key = *font.family;
    auto known = familyNames_.find(key);
    if (known == familyNames_.end()) {
        const auto family = fileStore_->object(font.family);
        known = familyNames_.emplace(key, family ? family->displayName() : font.familyName).first;
    }
    return known->second;
}

std::vector<ManagedFont> GridRepo::fontsOf(std::int64_t row) const
{
    if (auto read = rowFonts_.find(row); read != rowFonts_.end())
        return read->second;
    return container_->managedList(static_cast<std::size_t>(row));
}

void GridRepo::readFamilyNames(const std::vector<std::size_t>& rows)
{
    if (!fileStore_ || !container_->isGrouping())
        return;
    std::unordered_map<ObjectKey, std::string> unknown;
    for (const std::size_t row : rows)
        if (auto read = rowFonts_.find(std::int64_t(row)); read != rowFonts_.end() && !read->second.empty())
            if (const ManagedFont& font = read->second.front(); font.family && !familyNames_.contains(*font.family))
                unknown.emplace(*font.family, font.familyName);
    if (unknown.empty())
        return;
    std::vector<ObjectKey> keys;
    keys.reserve(unknown.size());
    for (const auto& [key, fallback] : unknown)
        keys.push_back(key);
    for (const ManagedFamily& family : fileStore_->objects<ManagedFamily>(keys))
        familyNames_.insert_or_assign(family.key, family.displayName());
    // A family gone from the store keeps the name its fonts give it.
    for (auto& [key, fallback] : unknown)
        familyNames_.try_emplace(key, std::move(fallback));
}

void GridRepo::moveItems(const std::function<std::optional<std::int64_t>(std::int64_t)>& place)
{
    std::map<std::int64_t, FontItem> moved;
    for (auto& [row, item] : items_)
        if (const auto now = place(row))
            moved.emplace(*now, std::move(item));
    items_ = std::move(moved);
    std::map<std::int64_t, std::vector<ManagedFont>> movedFonts;
    for (auto& [row, fonts] : rowFonts_)
        if (const auto now = place(row))
            movedFonts.emplace(*now, std::move(fonts));
    rowFonts_ = std::move(movedFonts);
    // Answers for the rows as they were are let go.
    pending_.clear();
    ++generation_;
}

void GridRepo::rowsRemoved(std::int64_t first, std::int64_t last)
{
    const std::int64_t count = last - first + 1;
    moveItems([&](std::int64_t row) -> std::optional<std::int64_t> {
        if (row < first)
            return row;
        if (row <= last)
            return std::nullopt;
        return row - count;
    });
}

void GridRepo::rowsInserted(std::int64_t first, std::int64_t last)
{
    const std::int64_t count = last - first + 1;
    moveItems([&](std::int64_t row) -> std::optional<std::int64_t> { return row < first ? row : row + count; });
}

void GridRepo::rowMoved(std::int64_t from, std::int64_t to)
{
    moveItems([&](std::int64_t row) -> std::optional<std::int64_t> {
        if (row == from)
            return to;
        if (from < to && row > from && row <= to)
            return row - 1;
        if (to < from && row >= to && row < from)
            return row + 1;
        return row;
    });
}

void GridRepo::rowsUpdated(std::int64_t first, std::int64_t last)
{
    items_.erase(items_.lower_bound(first), items_.upper_bound(last));
    rowFonts_.erase(rowFonts_.lower_bound(first), rowFonts_.upper_bound(last));
}

std::int64_t GridRepo::numberOfCells(GridView&) { return container_ ? static_cast<std::int64_t>(container_->count()) : 0; }

QSize GridRepo::cellSize(std::int64_t, GridView& grid)
{
    const PreviewCellSize size = PreviewCellSize::forGrid(displayConfig_, false, grid.viewport()->width());
    // One column: every cell as wide as the grid inside its paddings, so
    // that no second column fits.
    if (grid.gridLayout() == GridLayoutMode::single)
        return {std::max(1, grid.viewport()->width() - 2 * grid.padding()), size.height};
    return {size.width, size.height};
}

GridCell* GridRepo::newCell(GridView&) { return new PreviewGridCell(imageSources_()); }

GridCell* GridRepo::configure(GridCell& cell, GridView& grid)
{
    auto& preview = static_cast<PreviewGridCell&>(cell);
    titlesGrid_ = &grid;
    preview.setTitlesInView(titlesInView_);
    if (const FontItem* found = item(cell.index)) {
        fill(preview, *found);
    } else {
        // Until the item arrives the cell shows its row's name at once, not
        // the name of the row it showed before, and no picture.
        preview.reset(title(cell.index).value_or(std::string()));
        // A family row's count is known too (its fonts are at hand): the
        // name keeps its room when the font comes.
        if (container_ && container_->isGrouping() && cell.index >= 0 &&
            static_cast<std::size_t>(cell.index) < container_->count())
            preview.setFamilyCount(static_cast<int>(fontsOf(cell.index).size()));
        preview.showTitle();
        preview.configure(displayConfig_, preview.title());
    }
    updateSelectionLook(preview);
    titlesChanged();
    if (showsReveal_ && std::find(revealed_.begin(), revealed_.end(), &preview) == revealed_.end())
        revealed_.emplace_back(&preview);
    return &cell;
}

void GridRepo::didPlace(GridCell& cell, bool, GridView&)
{
    auto& preview = static_cast<PreviewGridCell&>(cell);
    if (preview.fontItem())
        preview.renderIfNeeded({}, true);
}

void GridRepo::setShowsRevealAnimation(bool on, GridView& grid)
{
    if (on == showsReveal_)
        return;
    showsReveal_ = on;
    if (on)
        return;
    std::vector<PreviewGridCell*> cells;
    for (const auto& cell : std::exchange(revealed_, {}))
        if (cell && cell->isValid)
            cells.push_back(cell.data());
    std::sort(cells.begin(), cells.end(), [](const PreviewGridCell* a, const PreviewGridCell* b) {
        return a->index < b->index;
    });
    if (cells.empty())
        return;
    grid.revealOnMainQueue(std::vector<AnimatableCell*>(cells.begin(), cells.end()));
}

void GridRepo::fill(PreviewGridCell& cell, const FontItem& item, const std::vector<ManagedFont>* fonts) const
{
    // Another font's picture must not stand under this font's name while
    // the new one is drawn.
    if (!cell.fontItem() || cell.fontItem()->id() != item.id())
        cell.setImage(std::nullopt);
    cell.setFontItem(item);
    const FontItem::CachedFontProps& names = item.cached();
    // A family's cell is named after the family, not the face that draws it.
    const auto family = container_ && container_->isGrouping() ? title(cell.index) : std::nullopt;
    const std::string name = family.value_or(names.localizedDisplayName.value_or(names.displayName));
    // An empty preview text shows each cell's own name as its sample.
    cell.configure(displayConfig_, name);
    cell.setTitle(name);
    // The name is known now; the picture follows when it is drawn.
    cell.showTitle();
    titlesChanged();
    cell.setActivationState(activation(cell.index, fonts));
    // A cell that stands for a family (families grouped) shows their number.
    const bool shown = container_ && cell.index >= 0 && static_cast<std::size_t>(cell.index) < container_->count();
    const auto familyCount = [&] {
        if (fonts)
            return fonts->size();
        // A row of a flat list is one font: no read to count it.
        return container_->isGrouping() ? container_->fontCount(static_cast<std::size_t>(cell.index)) : 1;
    };
    cell.setFamilyCount(shown ? static_cast<int>(familyCount()) : 0);
    cell.renderIfNeeded({}, true);
}

CellConfig::Activation GridRepo::activation(std::int64_t row, const std::vector<ManagedFont>* known) const
{
    if (!container_ || row < 0 || static_cast<std::size_t>(row) >= container_->count())
        return CellConfig::Activation::hidden();
    const std::vector<ManagedFont> fonts = known ? *known : fontsOf(row);
    readTagStates(row, fonts);
    auto carries = [this](const ManagedFont& font, const Tag& tag) {
        return tagStates_ ? tagStates_->carries(font, tag) : container_->isTagged(font, tag);
    };
    FontSetActivation::FileOf fileOf;
    FontSetActivation::ProtectedTest isProtected;
    if (fileStore_ && isProtected_) {
        fileOf = [this](const ManagedFont& font) {
            auto known = files_.find(font.id);
            if (known == files_.end())
                known = files_.emplace(font.id, font.fileURL(*fileStore_)).first;
            return known->second;
        };
        isProtected = FontSetActivation::remembering(protectedFiles_, isProtected_);
    }
    return FontSetActivation(carries, std::move(fileOf), std::move(isProtected)).activation(fonts);
}

void GridRepo::readTagStates(std::int64_t row, const std::vector<ManagedFont>& fonts) const
{
    if (!tagStates_ ||
        std::all_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) { return tagStates_->knows(font); }))
        return;
    // The cells fill one after another: the first one reads for the screen.
    constexpr std::int64_t rowsAfter = 64;
    std::int64_t first = row, last = row + rowsAfter;
    if (shownRange_ && shownRange_->start <= row && row <= shownRange_->end) {
        first = shownRange_->start;
        last = shownRange_->end;
    }
    last = std::min(last, static_cast<std::int64_t>(container_->count()) - 1);
    std::vector<ManagedFont> batch = fonts;
    for (std::int64_t other = first; other <= last; ++other)
        if (other != row)
            for (ManagedFont& font : fontsOf(other))
                batch.push_back(std::move(font));
    tagStates_->read(batch);
}

void GridRepo::updateSelectionLook(PreviewGridCell& cell) const
{
    const bool selected = selection_ && cell.index >= 0 && selection_->isSelected(static_cast<std::size_t>(cell.index));
    const auto look = selected ? CellConfig::Selection::full : CellConfig::Selection::none;
    if (cell.selection() != look) {
        cell.setSelection(look);
        cell.updateBorder();
    }
    // The quick action: collecting is in effect while the cell's font is in
    // the Quick Collection (in collection mode: while the cell is selected,
    // which is the same).
    CellConfig::Action action = CellConfig::Action::primary();
    if (action.type == CellConfig::Action::ActionType::collect) {
        if (selection_ && selection_->isCollectionMode)
            action.isActive = selected;
        else
            action.isActive = isCollected(cell.index);
    }
    cell.setAction(action);
}

bool GridRepo::isCollected(std::int64_t row) const
{
    if (!container_ || row < 0 || static_cast<std::size_t>(row) >= container_->count())
        return false;
    // The row's font as the screen's one read of its rows gave it (request());
    // a font of a flat list read alone is a store read for every cell.
    const auto read = rowFonts_.find(row);
    const ManagedFont font = container_->isGrouping() || read == rowFonts_.end() || read->second.empty()
                                 ? container_->managed(static_cast<std::size_t>(row))
                                 : read->second.front();
    // Read with the neighbours' activation, one store read for the screen.
    readTagStates(row, {font});
    return tagStates_ ? tagStates_->carries(font, Tag::quickCollection())
                      : container_->isTagged(font, Tag::quickCollection());
}

void GridRepo::updateSelectionLooks(GridView& grid) const
{
    for (GridCell* cell : grid.visibleCells())
        updateSelectionLook(static_cast<PreviewGridCell&>(cell->view()));
}

void GridRepo::prepare(const std::vector<std::int64_t>& indices, int, GridView& grid)
{
    shownRange_ = grid.displayedIndices();
    titlesGrid_ = &grid;
    titlesChanged();
    forgetFarItems(grid);
    std::vector<std::int64_t> missing;
    for (const std::int64_t row : indices)
        if (!items_.contains(row))
            missing.push_back(row);
    if (!missing.empty())
        request(missing, grid);
}

void GridRepo::reloadRows(const std::vector<std::int64_t>& rows, GridView& grid)
{
    for (const std::int64_t row : rows)
        items_.erase(row);
    request(rows, grid, true);
}

void GridRepo::request(const std::vector<std::int64_t>& rows, GridView& grid, bool again)
{
    if (!container_)
        return;
    const auto count = static_cast<std::int64_t>(container_->count());
    // The answer comes in no particular order: rows are found by font id.
    std::unordered_map<std::string, std::vector<std::int64_t>> rowsByID;
    std::vector<std::size_t> asked;
    for (const std::int64_t row : rows) {
        if (row < 0 || row >= count || (!pending_.insert(row).second && !again))
            continue;
        asked.push_back(static_cast<std::size_t>(row));
    }
    if (asked.empty())
        return;
    // The rows' fonts in one read, for their ids now and their badges when
    // the items come; a family's item is its primary font's.
    auto fontsByRow = std::make_shared<std::unordered_map<std::int64_t, std::vector<ManagedFont>>>();
    container_->forRows(asked, [&](std::size_t row, const std::vector<ManagedFont>& fonts) {
        (*fontsByRow)[std::int64_t(row)] = fonts;
        rowFonts_.insert_or_assign(std::int64_t(row), fonts);
    });
    readFamilyNames(asked);
    std::vector<std::size_t> unknown;
    // A flat list's fonts as just read, for their items (a list of
    // families, given none, reads its rows: a family's item is its own).
    const bool grouping = container_->isGrouping();
    std::vector<ManagedFont> unknownFonts;
    for (const std::size_t row : asked) {
        const auto& fonts = (*fontsByRow)[std::int64_t(row)];
        ManagedFont font = grouping || fonts.empty() ? container_->managed(row) : fonts.front();
        // A font asked for again has changed: its item is made anew.
        if (auto kept = again ? previousItems_.end() : previousItems_.find(font.id);
            kept != previousItems_.end() && kept->second.cached() == FontItem::CachedFontProps::fromManagedFont(font)) {
            items_.insert_or_assign(std::int64_t(row), kept->second);
            pending_.erase(std::int64_t(row));
            continue;
        }
        rowsByID[font.id].push_back(std::int64_t(row));
        unknown.push_back(row);
        if (!grouping)
            unknownFonts.push_back(std::move(font));
    }
    asked = std::move(unknown);
    if (asked.empty())
        return;
    std::weak_ptr<int> alive = alive_;
    QPointer<GridView> view = &grid;
    const std::uint64_t generation = generation_;
    container_->fontItem(asked, unknownFonts, [this, alive, view, generation, asked, rowsByID = std::move(rowsByID),
                                               fontsByRow](std::vector<FontItem> items) {
        // On the main queue.
        if (alive.expired() || generation != generation_)
            return;
        for (const std::size_t row : asked)
            pending_.erase(static_cast<std::int64_t>(row));
        for (FontItem& item : items) {
            const auto found = rowsByID.find(item.id());
            if (found == rowsByID.end())
                continue;
            for (const std::int64_t row : found->second) {
                items_.insert_or_assign(row, item);
                if (!view)
                    continue;
                if (GridCell* cell = view->cellAt(row)) {
                    const auto fonts = fontsByRow->find(row);
                    fill(static_cast<PreviewGridCell&>(cell->view()), item,
                         fonts == fontsByRow->end() ? nullptr : &fonts->second);
                }
            }
        }
    });
}

void GridRepo::forgetFarItems(const GridView& grid)
{
    const std::optional<GridIndexRange>& range = grid.displayedIndices();
    if (!range)
        return;
    // Rows within a displayed range's length of it stay: a scroll back finds them.
    const std::int64_t span = range->end - range->start + 1;
    items_.erase(items_.begin(), items_.lower_bound(range->start - span));
    items_.erase(items_.upper_bound(range->end + span), items_.end());
    rowFonts_.erase(rowFonts_.begin(), rowFonts_.lower_bound(range->start - span));
    rowFonts_.erase(rowFonts_.upper_bound(range->end + span), rowFonts_.end());
}

} // namespace glyphora
