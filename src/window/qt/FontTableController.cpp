#include "window/qt/FontTableController.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/StyleGroups.h"
#include "storage/Database.h"
#include "ui/FontItemDescriptor.h"
#include "ui/qt/InternalDragSource.h"
#include "ui/qt/QtConversions.h"
#include "ui/qt/TableHeaderView.h"
#include "window/FontRowOrder.h"
#include "window/FontTableRows.h"
#include "window/qt/FontTableCellDelegate.h"
#include "window/qt/TableColumnManager.h"

#include <QHeaderView>
#include <QMenu>
#include <QPalette>

#include <algorithm>
#include <set>

namespace glyphora {

namespace {

// Internal ids: a top-level row (a group, or a font of a flat list) carries
// an odd id of its own, the font rows of group g carry 2 * g. Qt hashes a
// model index as (row << 4) + column + internal id: with one id shared by
// every top-level row, the persistent indexes of a fully expanded outline
// (one per group) crowd together in the model's hash, and taking the view
// away, which removes them one by one, took tens of seconds at 10,000
// families. Scrambling the row (an odd multiplier is one-to-one) spreads them.
quintptr topLevelID(int row)
{
    return ((static_cast<quintptr>(row) * static_cast<quintptr>(0x9E3779B97F4A7C15ull)) << 1) | 1;
}
bool isTopLevelID(quintptr id) { return (id & 1) != 0; }
quintptr childID(int group) { return static_cast<quintptr>(group) << 1; }
std::size_t groupOfChild(quintptr id) { return static_cast<std::size_t>(id >> 1); }

} // namespace

std::vector<FontTableColumn> FontTableController::defaultColumns()
{
    std::vector<FontTableColumn> shown;
    for (FontTableColumn kind : allFontTableColumns())
        if (!makeTableColumn(kind).hidden)
            shown.push_back(kind);
    return shown;
}

FontTableController::FontTableController(std::shared_ptr<OutlineRepo> repo, std::shared_ptr<Database> database,
                                         QObject* parent)
    : QAbstractItemModel(parent), repo_(std::move(repo)), database_(std::move(database)),
      columns_(defaultColumns()), view_(new OutlineView),
      tagStates_(database_,
                 [repo = repo_](const ManagedFont& font, const Tag& tag) {
                     return repo->container()->isTagged(font, tag);
                 },
                 {Tag::active(), Tag::tempActive(), Tag::quickCollection()})
{
    view_->setHeader(new TableHeaderView(Qt::Horizontal, view_));
    view_->setIndentation(outlineColumnWidth);
    view_->setItemDelegate(new FontTableCellDelegate(*this, view_));
    view_->setOutlineDelegate(this);
    // The rows paint their own selection band (OutlineView::drawRow).
    QPalette palette = view_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    view_->setPalette(palette);
    view_->setModel(this);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(true);
    view_->header()->setFirstSectionMovable(false);
    connect(this, &QAbstractItemModel::modelReset, this, [this] { expandAll(); });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid() || !view_ || isFlat())
            return;
        for (int row = first; row <= last; ++row) {
            view_->setFirstColumnSpanned(row, {}, true);
            view_->expand(index(row, 0));
        }
    });
}

FontTableController::~FontTableController()
{
    if (view_) {
        view_->setOutlineDelegate(nullptr);
        if (!view_->parent())
            delete view_.data();
    }
}

void FontTableController::setColumns(std::vector<FontTableColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

std::optional<FontTableColumn> FontTableController::kind(int column) const
{
    if (column < 1 || column > int(columns_.size()))
        return std::nullopt;
    return columns_[column - 1];
}

int FontTableController::column(FontTableColumn kind) const
{
    const auto found = std::find(columns_.begin(), columns_.end(), kind);
    return found == columns_.end() ? -1 : int(found - columns_.begin()) + 1;
}

void FontTableController::reload()
{
    beginResetModel();
    repo_->reload();
    groups_.assign(repo_->groupCount(), std::nullopt);
    paths_.clear();
    tagStates_.clear();
    endResetModel();
}

void FontTableController::setSortOrdering(std::optional<Ordering> ordering)
{
    if (ordering == sortOrdering_)
        return;
    beginResetModel();
    sortOrdering_ = std::move(ordering);
    // The groups are taken from the repository again, in the new order.
    groups_.assign(groups_.size(), std::nullopt);
    endResetModel();
}

OutlineRepo::Group FontTableController::arranged(OutlineRepo::Group group) const
{
    if (!sortOrdering_)
        return group;
    using Key = Ordering::Key;
    if (sortOrdering_->key == Key::activation || sortOrdering_->key == Key::quickCollection)
        tagStates_.read(group.managedFonts());
    FontRowOrder::Sources sources;
    sources.carries = [this](const ManagedFont& font, const Tag& tag) { return tagStates_.carries(font, tag); };
    sources.place = [this](const Tag& tag) { return repo_->sourcePlace(tag); };
    FontRowOrder::sort(group.items, *sortOrdering_, *database_, sources);
    return group;
}

void FontTableController::expandAll()
{
    if (!view_)
        return;
    QHeaderView* header = view_->header();
    header->resizeSection(0, outlineColumnWidth);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const FontTableColumnDefaults defaults = makeTableColumn(columns_[i]);
        header->resizeSection(int(i) + 1, int(defaults.width));
    }
    if (isFlat())
        return;
    for (int row = 0; row < rowCount(); ++row)
        view_->setFirstColumnSpanned(row, {}, true);
    view_->expandAll();
}

const OutlineRepo::Group* FontTableController::group(std::size_t row) const
{
    if (row >= groups_.size())
        return nullptr;
    if (!groups_[row])
        groups_[row] = arranged(repo_->group(row));
    return &*groups_[row];
}

bool FontTableController::isHeader(const QModelIndex& index) const
{
    return index.isValid() && !isFlat() && isTopLevelID(index.internalId());
}

const OutlineRepo::Item* FontTableController::item(const QModelIndex& index) const
{
    if (!index.isValid() || isHeader(index))
        return nullptr;
    const OutlineRepo::Group* owner = group(isFlat() ? 0 : groupOfChild(index.internalId()));
    if (!owner || index.row() < 0 || std::size_t(index.row()) >= owner->items.size())
        return nullptr;
    return &owner->items[index.row()];
}

QModelIndex FontTableController::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, topLevelID(row));
    return createIndex(row, column, childID(parent.row()));
}

QModelIndex FontTableController::parent(const QModelIndex& child) const
{
    if (!child.isValid() || isTopLevelID(child.internalId()))
        return {};
    const int row = int(groupOfChild(child.internalId()));
    return createIndex(row, 0, topLevelID(row));
}

int FontTableController::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        if (!isFlat())
            return int(groups_.size());
        const OutlineRepo::Group* all = group(0);
        return all ? int(all->items.size()) : 0;
    }
    if (parent.column() != 0 || !isHeader(parent))
        return 0;
    // The view counts the rows of every open group as it lays them out: a
    // group is made (its family and files read) only when it is shown.
    const auto row = std::size_t(parent.row());
    if (row >= groups_.size())
        return 0;
    if (groups_[row])
        return int(groups_[row]->items.size());
    return int(repo_->itemCount(row));
}

int FontTableController::columnCount(const QModelIndex&) const { return int(columns_.size()) + 1; }

bool FontTableController::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return rowCount() > 0;
    // A group's fonts are read only when the group is opened.
    return isHeader(parent) && parent.column() == 0;
}

Qt::ItemFlags FontTableController::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QVariant FontTableController::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const auto shown = kind(section);
    if (!shown)
        return role == OutlineView::columnIdentifierRole ? QVariant(QString()) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return *shown == FontTableColumn::activation ? QString() : toQString(columnTitle(*shown));
    case Qt::ToolTipRole: {
        const auto defaults = makeTableColumn(*shown);
        return toQString(defaults.headerToolTip.empty() ? defaults.title : defaults.headerToolTip);
    }
    case OutlineView::columnIdentifierRole:
    case fontTableColumnRole: return toQString(rawValue(*shown));
    default: return {};
    }
}

QVariant FontTableController::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (isHeader(index)) {
        const OutlineRepo::Group* shown = group(index.row());
        if (!shown)
            return {};
        switch (role) {
        case groupRole: return true;
        case Qt::DisplayRole: return index.column() == 0 ? toQString(shown->interfaceName) : QVariant();
        case supplementRole:
            return shown->interfaceSupplement.empty() ? QVariant() : QVariant(toQString(shown->interfaceSupplement));
        case activationRole:
            readTagStates(index);
            return QVariant::fromValue(activation(shown->managedFonts()));
        default: return {};
        }
    }
    const OutlineRepo::Item* font = item(index);
    if (!font)
        return {};
    if (role == groupRole)
        return false;
    if (role == fontIDRole)
        return toQString(font->id);
    const auto shown = kind(index.column());
    if (!shown)
        return {};
    if ((role == activationRole && *shown == FontTableColumn::activation) ||
        (role == collectedRole && *shown == FontTableColumn::quickCollection))
        readTagStates(index);
    return itemData(*font, *shown, role);
}

void FontTableController::readTagStates(const QModelIndex& index) const
{
    const std::vector<ManagedFont> asked = fonts(index);
    if (std::all_of(asked.begin(), asked.end(), [this](const ManagedFont& font) { return tagStates_.knows(font); }))
        return;
    // The rows from this one down to the end of the view's height (the view
    // paints from the top): one read for what is on screen.
    std::size_t page = 64;
    if (view_ && view_->viewport()->height() > 0)
        page = std::max<std::size_t>(16, std::size_t(view_->viewport()->height() / 12) + 1);
    std::vector<ManagedFont> batch = asked;
    if (isFlat()) {
        if (const OutlineRepo::Group* all = group(0))
            for (std::size_t row = std::size_t(std::max(index.row(), 0)); row < all->items.size() && batch.size() < page;
                 ++row)
                batch.push_back(all->items[row].managed);
    } else {
        const std::size_t first = isHeader(index) ? std::size_t(index.row()) : groupOfChild(index.internalId());
        for (std::size_t row = first; row < groups_.size() && batch.size() < page; ++row)
            if (const OutlineRepo::Group* shown = group(row))
                for (const auto& member : shown->items)
                    batch.push_back(member.managed);
    }
    tagStates_.read(batch);
}

QVariant FontTableController::itemData(const OutlineRepo::Item& font, FontTableColumn shown, int role) const
{
    if (shown == FontTableColumn::activation)
        return role == activationRole ? QVariant::fromValue(activation({font.managed})) : QVariant();
    if (shown == FontTableColumn::quickCollection)
        return role == collectedRole ? QVariant(isCollected(font.managed)) : QVariant();
    if (showsBadge(shown))
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != supplementRole && role != variantRole)
        return {};
    const TableCellText cell = cellText(font, shown);
    switch (role) {
    case Qt::DisplayRole: return toQString(cell.text);
    case Qt::ToolTipRole: return cell.toolTip ? QVariant(toQString(*cell.toolTip)) : QVariant();
    case supplementRole: return cell.supplement ? QVariant(toQString(*cell.supplement)) : QVariant();
    case variantRole: return int(cell.variant);
    default: return {};
    }
}

TableCellText FontTableController::cellText(const OutlineRepo::Item& font, FontTableColumn shown) const
{
    auto filePath = [this, &font]() -> std::optional<std::string> {
        auto known = paths_.find(font.id);
        if (known == paths_.end()) {
            std::optional<std::string> path;
            if (auto url = font.managed.fileURL(*database_))
                path = url->string();
            known = paths_.emplace(font.id, std::move(path)).first;
        }
        return known->second;
    };
    return glyphora::cellText(shown, FontTableCellSource{font, builder_, filePath});
}

CellConfig::Activation FontTableController::activation(const std::vector<ManagedFont>& fonts) const
{
    std::size_t active = 0;
    bool session = false;
    for (const ManagedFont& font : fonts) {
        const bool lasting = tagStates_.carries(font, Tag::active());
        const bool temporary = tagStates_.carries(font, Tag::tempActive());
        if (lasting || temporary)
            ++active;
        session = session || temporary;
    }
    return CellConfig::Activation::forFonts(fonts.size(), active, session);
}

bool FontTableController::isCollected(const ManagedFont& font) const
{
    return tagStates_.carries(font, Tag::quickCollection());
}

std::vector<ManagedFont> FontTableController::fonts(const QModelIndex& row) const
{
    if (isHeader(row)) {
        const OutlineRepo::Group* shown = group(row.row());
        return shown ? shown->managedFonts() : std::vector<ManagedFont>{};
    }
    if (const OutlineRepo::Item* font = item(row))
        return {font->managed};
    return {};
}

std::vector<ManagedFont> FontTableController::targetFonts(const QModelIndex& row) const
{
    return fonts(view_ ? view_->proposedSelection(row) : std::vector<QModelIndex>{row.siblingAtColumn(0)});
}

std::vector<ManagedFont> FontTableController::fonts(const std::vector<QModelIndex>& rows) const
{
    std::vector<ManagedFont> result;
    std::set<std::string> seen;
    for (const QModelIndex& row : rows)
        for (ManagedFont& font : fonts(row))
            if (seen.insert(font.id).second)
                result.push_back(std::move(font));
    return result;
}

QModelIndex FontTableController::groupIndex(const std::string& groupID) const
{
    if (isFlat())
        return {};
    for (std::size_t row = 0; row < groups_.size(); ++row)
        if (const OutlineRepo::Group* shown = group(row); shown && shown->id == groupID)
            return index(int(row), 0);
    return {};
}

QModelIndex FontTableController::fontIndex(const std::string& fontID) const
{
    for (std::size_t row = 0; row < groups_.size(); ++row) {
        if (!groups_[row])
            continue;
        const auto& items = groups_[row]->items;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].id == fontID)
                return isFlat() ? index(int(i), 0) : index(int(i), 0, index(int(row), 0));
    }
    return {};
}

void FontTableController::applyChanges(const CollectionChange& change)
{
    if (std::holds_alternative<CollectionChange::Initial>(change.value)) {
        reload();
        return;
    }
    if (const auto* failed = std::get_if<CollectionChange::Error>(&change.value)) {
        try {
            if (failed->error)
                std::rethrow_exception(failed->error);
        } catch (const std::exception& error) {
            Support::logger().error({"Font table change failed", error.what()});
        } catch (...) {
            Support::logger().error({"Font table change failed"});
        }
        return;
    }
    const auto& update = std::get<CollectionChange::Update>(change.value);
    // Any font's tags may have changed: the shown rows read them again, a
    // range at a time, when they repaint.
    tagStates_.clear();
    std::vector<std::size_t> modified;
    if (update.deletions.empty() && update.insertions.empty()) {
        for (auto row : update.modifications)
            modified.push_back(std::size_t(row));
        applyModifications(modified);
        return;
    }
    if (repo_->grouping() != OutlineRepo::Grouping::family) {
        // Folder and format groups change their shape as a whole.
        reload();
        return;
    }
    // One family per container row: rows go and come as the container's do.
    repo_->reload();
    for (auto run = update.deletions.rbegin(); run != update.deletions.rend();) {
        const auto last = *run;
        auto first = last;
        while (++run != update.deletions.rend() && *run == first - 1)
            --first;
        beginRemoveRows({}, int(first), int(last));
        groups_.erase(groups_.begin() + first, groups_.begin() + last + 1);
        endRemoveRows();
    }
    for (auto run = update.insertions.begin(); run != update.insertions.end();) {
        const auto first = *run;
        auto last = first;
        while (++run != update.insertions.end() && *run == last + 1)
            ++last;
        beginInsertRows({}, int(first), int(last));
        groups_.insert(groups_.begin() + first, std::size_t(last - first + 1), std::nullopt);
        endInsertRows();
    }
    // The repo was read anew: the shown groups are compared with it.
    for (auto old : update.modifications) {
        const auto now = FontTableRows::translatedIndex(std::size_t(old), update.deletions, update.insertions);
        if (!now || *now >= groups_.size() || !groups_[*now])
            continue;
        const OutlineRepo::Group shown = *groups_[*now];
        applyGroupChange(*now, shown, arranged(repo_->group(*now)));
    }
}

void FontTableController::applyModifications(const std::vector<std::size_t>& rows)
{
    if (rows.empty())
        return;
    OutlineRepo::Update update = repo_->update(rows);
    for (auto& made : update.groups)
        made = arranged(std::move(made));
    if (repo_->grouping() == OutlineRepo::Grouping::family) {
        for (std::size_t i = 0; i < rows.size() && i < update.groups.size(); ++i) {
            const std::size_t row = rows[i];
            // A group the view never read has nothing on screen to change.
            if (row >= groups_.size() || !groups_[row])
                continue;
            const OutlineRepo::Group shown = *groups_[row];
            applyGroupChange(row, shown, update.groups[i]);
        }
        return;
    }
    if (update.structureChanged || update.groups.size() != groups_.size()) {
        beginResetModel();
        groups_.clear();
        for (auto& made : update.groups)
            groups_.emplace_back(std::move(made));
        paths_.clear();
        endResetModel();
        return;
    }
    for (std::size_t row = 0; row < update.groups.size(); ++row) {
        if (!groups_[row]) {
            groups_[row] = update.groups[row];
            continue;
        }
        const OutlineRepo::Group shown = *groups_[row];
        const auto change = FontTableRows::compare(shown, update.groups[row]);
        if (change.headerChanged || !change.changedItems.empty() || change.shapeChanged) {
            applyGroupChange(row, shown, update.groups[row]);
            continue;
        }
        groups_[row] = update.groups[row];
    }
    // Without groups, a font row is its container row: a modification that
    // changed nothing the rows mirror (its tags: activation, Quick
    // Collection) repaints those rows.
    if (isFlat())
        for (std::size_t row : rows)
            if (int(row) < rowCount())
                emitRowChanged(index(int(row), 0));
}

void FontTableController::applyGroupChange(std::size_t row, const OutlineRepo::Group& before,
                                           const OutlineRepo::Group& after)
{
    const auto change = FontTableRows::compare(before, after);
    for (const auto& item : after.items)
        paths_.erase(item.id);
    if (change.shapeChanged) {
        if (isFlat()) {
            beginResetModel();
            groups_[row] = after;
            endResetModel();
            return;
        }
        const QModelIndex header = index(int(row), 0);
        if (!before.items.empty()) {
            beginRemoveRows(header, 0, int(before.items.size()) - 1);
            OutlineRepo::Group emptied = before;
            emptied.items.clear();
            groups_[row] = std::move(emptied);
            endRemoveRows();
        }
        if (!after.items.empty()) {
            beginInsertRows(header, 0, int(after.items.size()) - 1);
            groups_[row] = after;
            endInsertRows();
        }
        groups_[row] = after;
        if (change.headerChanged)
            emitRowChanged(header);
        return;
    }
    groups_[row] = after;
    const QModelIndex header = isFlat() ? QModelIndex() : index(int(row), 0);
    if (change.headerChanged && header.isValid())
        emitRowChanged(header);
    for (std::size_t i : change.changedItems)
        emitRowChanged(index(int(i), 0, header));
    if (!change.headerChanged && change.changedItems.empty() && header.isValid()) {
        // Something the rows do not mirror changed (the fonts' tags: their
        // activation or Quick Collection): the family's rows repaint.
        emitRowChanged(header);
        if (!after.items.empty())
            emit dataChanged(index(0, 0, header), index(int(after.items.size()) - 1, columnCount() - 1, header));
    }
}

void FontTableController::emitRowChanged(const QModelIndex& row)
{
    emit dataChanged(row.siblingAtColumn(0), row.siblingAtColumn(columnCount() - 1));
}

void FontTableController::toggleActivation(const QModelIndex& row)
{
    if (!activationHandler_)
        return;
    const std::vector<ManagedFont> chosen = targetFonts(row);
    if (chosen.empty())
        return;
    // Fonts all active are deactivated; any other state activates them.
    const bool allActive = activation(chosen).kind == CellConfig::Activation::Kind::full;
    activationHandler_(chosen, !allActive);
}

QMenu* FontTableController::menuForRow(const QModelIndex& row)
{
    if (!menuProvider_)
        return nullptr;
    const QModelIndex clicked = row.siblingAtColumn(0);
    const std::vector<QModelIndex> rows =
        view_ ? view_->proposedSelection(clicked) : std::vector<QModelIndex>{clicked};
    const std::vector<ManagedFont> chosen = fonts(rows);
    FontMenuClick click;
    click.fontCount = chosen.size();
    if (isHeader(clicked)) {
        // A family row stands for its family unless other rows are chosen with it.
        click.familyRowAlone = std::all_of(rows.begin(), rows.end(), [&](const QModelIndex& shown) {
            return shown.siblingAtColumn(0) == clicked || shown.parent() == clicked;
        });
    } else if (const OutlineRepo::Item* font = item(clicked)) {
        click.clickedFontID = font->managed.id;
    }
    return menuProvider_(chosen, click);
}

bool FontTableController::dragRows(OutlineView& view, const std::vector<QModelIndex>& rows,
                                   std::function<void()> ended)
{
    if (!dragSource_ || rows.empty())
        return false;
    const std::vector<ManagedFont> dragged = fonts(rows);
    if (dragged.empty())
        return false;
    // The font the drag stands for: the first of the first row (a family's
    // primary face comes first). A copy: the row's fonts are a temporary.
    const std::vector<ManagedFont> firstRow = fonts(rows.front());
    const ManagedFont primary = firstRow.empty() ? dragged.front() : firstRow.front();
    FontItemDescriptor descriptor;
    for (const ManagedFont& font : dragged)
        descriptor.fontIDs.push_back(font.id);
    descriptor.primaryID = primary.id;
    descriptor.primaryTitle = primary.localizedDisplayName.value_or(primary.displayName);
    descriptor.allTitle = isHeader(rows.front()) ? group(rows.front().row())->interfaceName : primary.familyName;
    descriptor.allBadge = dragged.size() > 1 ? std::to_string(dragged.size()) : std::string();
    const QRect shown = view.visualRect(rows.front()).united(view.visualRect(rows.front().siblingAtColumn(columnCount() - 1)));
    const QPixmap image = view.viewport()->grab(shown.intersected(view.viewport()->rect()));
    dragSource_->drag({descriptor}, image, Qt::CopyAction | Qt::MoveAction);
    ended();
    return true;
}

std::vector<QModelIndex> FontTableController::rowsToSelect(const std::vector<QModelIndex>& proposed, bool modifying)
{
    // A click on an open family row takes its fonts with it.
    if (!modifying && proposed.size() == 1 && isHeader(proposed.front()) && view_ &&
        view_->isExpanded(proposed.front())) {
        std::vector<QModelIndex> rows{proposed.front()};
        const int members = rowCount(proposed.front());
        for (int i = 0; i < members; ++i)
            rows.push_back(index(i, 0, proposed.front()));
        return rows;
    }
    return proposed;
}

bool FontTableController::isGroupRow(const QModelIndex& row) const { return isHeader(row); }

} // namespace glyphora
