#include "lists/qt/FontTableModel.h"

#include <QSet>

#include "base/dispatch/FreeOnWorker.h"
#include "library/GroupingContainer.h"
#include "storage/Database.h"
#include "ui/theme/Theme.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"
#include "lists/FontRowOrder.h"
#include "lists/FontTableRows.h"
#include "lists/qt/OutlineView.h"
#include "lists/qt/TableColumnManager.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace glyphora {

namespace {

// What a screen reader says of an activation badge.
QString spokenActivation(const CellConfig::Activation& activation)
{
    using Kind = CellConfig::Activation::Kind;
    switch (activation.kind) {
    case Kind::full:
        return activation.alternate
                   ? uiText("list.spoken.activated.session", "Activated for this session",
                            "Read by screen readers for a row whose fonts are active until logout")
                   : uiText("list.spoken.activated", "Activated", "Read by screen readers for a row whose fonts are active");
    case Kind::half:
        return uiText("list.spoken.activated.partly", "Partly activated",
                      "Read by screen readers for a family row of which some fonts are active");
    case Kind::isProtected:
        return uiText("list.spoken.activated.system", "Activated system font",
                      "Read by screen readers for a row of a protected system font");
    case Kind::none:
        return uiText("list.spoken.deactivated", "Deactivated", "Read by screen readers for a row whose fonts are inactive");
    case Kind::hidden:
    case Kind::unknown: break;
    }
    return {};
}

} // namespace

std::vector<FontTableColumn> FontTableModel::defaultColumns()
{
    std::vector<FontTableColumn> shown;
    for (FontTableColumn kind : allFontTableColumns())
        if (!makeTableColumn(kind).hidden)
            shown.push_back(kind);
    return shown;
}

FontTableModel::FontTableModel(std::shared_ptr<OutlineRepo> repo, std::shared_ptr<Database> database,
                                         QObject* parent)
    : LiveListModel(repo->grouping() == OutlineRepo::Grouping::none ? RowOperations::Shape::flat
                                                                   : RowOperations::Shape::grouped,
                    parent),
      repo_(std::move(repo)), database_(std::move(database)),
      columns_(defaultColumns()),
      tagStates_(database_,
                 // The shown container's, whichever it is by then (setRepo).
                 [this](const ManagedFont& font, const Tag& tag) { return repo_->container()->isTagged(font, tag); },
                 {Tag::active(), Tag::tempActive(), Tag::quickCollection()}),
      // The file paths the rows read once.
      pathFormatter_([this](const ManagedFont& font) { return filePath(font); })
{
    tagStates_.followCommits();
}

void FontTableModel::rowsWillBeRemoved(const QModelIndex& parent, int first, int last)
{
    // A family that goes takes what the view was shown of it along.
    if (parent.isValid() || !isFamilies())
        return;
    for (int row = first; row <= last; ++row)
        if (auto gone = families_.extract(rowKey(std::size_t(row))))
            goneFamilies_.push_back(std::move(gone.mapped()));
}

void FontTableModel::rowsDidChange()
{
    // A new filter can take thousands of families away at once.
    if (goneFamilies_.size() > freedHereAtMost)
        freeOnWorker(std::move(goneFamilies_));
    goneFamilies_.clear();
}

void FontTableModel::setColumns(std::vector<FontTableColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

std::optional<FontTableColumn> FontTableModel::kind(int column) const
{
    if (column < 1 || column > int(columns_.size()))
        return std::nullopt;
    return columns_[column - 1];
}

int FontTableModel::column(FontTableColumn kind) const
{
    const auto found = std::find(columns_.begin(), columns_.end(), kind);
    return found == columns_.end() ? -1 : int(found - columns_.begin()) + 1;
}

void FontTableModel::reload() { reloadRows(); }

void FontTableModel::observeContainer() { follow(); }

bool FontTableModel::canShow(const OutlineRepo& repo) const
{
    const auto shape =
        repo.grouping() == OutlineRepo::Grouping::none ? RowOperations::Shape::flat : RowOperations::Shape::grouped;
    return shape == this->shape() || repo.container()->isEmpty();
}

bool FontTableModel::setRepo(std::shared_ptr<OutlineRepo> repo)
{
    if (!(repo->container()->ordering() == repo_->container()->ordering())) {
        // Another order moves nearly every row: shown anew rather than row by row.
        const bool following = isFollowing();
        stopFollowing();
        repo_ = std::move(repo);
        reloadRows();
        if (following)
            follow();
        return true;
    }
    swappingRepo_ = true;
    replaceSource([this, &repo] { repo_ = std::move(repo); });
    swappingRepo_ = false;
    return false;
}

RowOperations::Swapped FontTableModel::swappedRow(std::size_t row, const ListRow& shown)
{
    using Swapped = RowOperations::Swapped;
    const Container& container = *repo_->container();
    if (!isFamilies() || row >= container.count())
        return Swapped::same;
    const auto made = families_.find(shown.key);
    if (made == families_.end())
        // Never shown: only the number of its rows is known to the view.
        return shown.faces && shown.faces->size() != container.fontCount(row) ? Swapped::countedOther
                                                                              : Swapped::countedSame;
    // Mostly the same faces in the same order: compared in step, without a set.
    const auto& items = made->second.items;
    std::size_t fonts = 0;
    bool inStep = true;
    container.forEachFont(row, [&](const ManagedFont& font) {
        inStep = inStep && fonts < items.size() && items[fonts].id == font.id;
        ++fonts;
    });
    if (inStep && fonts == items.size())
        return Swapped::same;
    std::unordered_set<std::string_view> ids;
    for (const auto& item : items)
        ids.insert(item.id);
    fonts = 0;
    bool other = false;
    container.forEachFont(row, [&](const ManagedFont& font) {
        ++fonts;
        other = other || ids.count(font.id) == 0;
    });
    return other || fonts != made->second.items.size() ? Swapped::changed : Swapped::same;
}

Notifier* FontTableModel::rowsNotifier() const { return repo_->container()->notifier().get(); }

void FontTableModel::setSortOrdering(std::optional<Ordering> ordering)
{
    if (ordering == sortOrdering_)
        return;
    sortOrdering_ = std::move(ordering);
    // The groups are taken from the repository again, in the new order.
    reloadRows();
}

OutlineRepo::Group FontTableModel::arranged(OutlineRepo::Group group) const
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

const OutlineRepo::Group* FontTableModel::group(std::size_t row) const
{
    if (isFlat())
        return nullptr;
    if (!isFamilies()) {
        const auto source = rowOperations().sourceRow(row);
        return source && *source < outline_.size() ? &outline_[*source] : nullptr;
    }
    if (row >= rowOperations().count())
        return nullptr;
    const RowKey& family = rowKey(row);
    if (const auto known = families_.find(family); known != families_.end())
        return &known->second;
    const auto source = rowOperations().sourceRow(row);
    if (!source || family.empty())
        return nullptr;
    return storeGroup(*source);
}

const OutlineRepo::Group* FontTableModel::storeGroup(std::size_t row) const
{
    if (row >= repo_->groupCount())
        return nullptr;
    const RowKey family = GroupingContainer::familyKey(repo_->container()->managed(row));
    auto known = families_.find(family);
    if (known == families_.end())
        known = families_.emplace(family, arranged(repo_->group(row))).first;
    return &known->second;
}

const OutlineRepo::Item* FontTableModel::item(const QModelIndex& index) const
{
    if (!index.isValid() || isHeader(index))
        return nullptr;
    if (isFlat()) {
        const OutlineRepo::Group* all = allFonts();
        const auto row = storeRow(index);
        return all && row && *row < all->items.size() ? &all->items[*row] : nullptr;
    }
    const OutlineRepo::Group* owner = group(std::size_t(index.parent().row()));
    const auto face = faceRow(index);
    if (!owner || !face || *face >= owner->items.size())
        return nullptr;
    return &owner->items[*face];
}

std::size_t FontTableModel::count()
{
    if (isFamilies())
        return repo_->groupCount();
    if (isFlat())
        return allFonts() ? allFonts()->items.size() : 0;
    return outline_.size();
}

RowKey FontTableModel::key(std::size_t row)
{
    if (isFamilies()) {
        // Every font of a family row has the family's key: the first one's
        // is read from the fonts the container lends, without copying them
        // or visiting the others (a new list reads every row's key).
        std::optional<RowKey> family;
        repo_->container()->withFonts(row, [&family](const std::vector<ManagedFont>& fonts) {
            if (!fonts.empty())
                family = GroupingContainer::familyKey(fonts.front());
        });
        return family ? *family : GroupingContainer::familyKey(repo_->container()->managed(row));
    }
    if (isFlat())
        return allFonts()->items.at(row).id;
    return outline_.at(row).id;
}

std::size_t FontTableModel::faceCount(std::size_t row)
{
    if (!isFamilies())
        return row < outline_.size() ? outline_[row].items.size() : 0;
    // An outline opened whole counts every family: one not shown yet is
    // counted without being made.
    const auto known = families_.find(key(row));
    return known != families_.end() ? known->second.items.size() : repo_->itemCount(row);
}

RowOperations::Reader::Faces FontTableModel::compared(const std::optional<OutlineRepo::Group>& before,
                                                          const OutlineRepo::Group& after)
{
    Faces faces;
    auto everything = [&] {
        faces.headerChanged = true;
        faces.changed.insert(faces.keys.begin(), faces.keys.end());
    };
    for (const auto& item : after.items) {
        faces.keys.push_back(item.id);
        paths_.erase(item.id);
    }
    if (!before) {
        everything();
        return faces;
    }
    faces.before.emplace();
    std::unordered_map<std::string, const OutlineRepo::Item*> shown;
    for (const auto& item : before->items) {
        faces.before->push_back(item.id);
        shown.emplace(item.id, &item);
    }
    const FontTableRows::GroupChange change = FontTableRows::compare(*before, after);
    faces.headerChanged = change.headerChanged;
    for (const auto& item : after.items)
        if (const auto found = shown.find(item.id); found != shown.end() && !FontTableRows::sameShown(*found->second, item))
            faces.changed.insert(item.id);
    // Something the rows do not mirror changed (the fonts' tags: their
    // activation or Quick Collection): the group's rows repaint.
    if (!change.headerChanged && !change.shapeChanged && faces.changed.empty())
        everything();
    return faces;
}

RowOperations::Reader::Faces FontTableModel::faces(std::size_t row)
{
    const RowKey family = key(row);
    const auto shown = families_.find(family);
    if (shown == families_.end()) {
        // A family never shown: the view only counted its faces, and it
        // reads them when it shows them; counted again, they are not read
        // now (a new filter changes the faces of thousands of families).
        Faces counted;
        counted.keys.assign(repo_->itemCount(row), RowKey());
        counted.headerChanged = true;
        return counted;
    }
    std::optional<OutlineRepo::Group> before = std::move(shown->second);
    OutlineRepo::Group now = arranged(repo_->group(row));
    Faces made = compared(before, now);
    families_.insert_or_assign(family, std::move(now));
    return made;
}

std::optional<std::vector<RowOperations::OutlineGroup>>
FontTableModel::outline(const std::vector<std::size_t>& modifiedRows)
{
    if (isFamilies())
        return std::nullopt;
    // The fonts a change modified repaint even when nothing they show changed (their tags).
    std::unordered_set<std::string> modified;
    for (std::size_t row : modifiedRows)
        if (row < repo_->container()->count())
            modified.insert(repo_->container()->managed(row).id);
    std::unordered_map<std::string, OutlineRepo::Group> before;
    for (auto& group : outline_)
        before.emplace(group.id, std::move(group));
    outline_.clear();
    for (std::size_t row = 0; row < repo_->groupCount(); ++row)
        outline_.push_back(arranged(repo_->group(row)));

    std::vector<RowOperations::OutlineGroup> made;
    auto compare = [&](const OutlineRepo::Group& group) {
        const auto shown = before.find(group.id);
        Faces faces = compared(shown == before.end() ? std::nullopt : std::optional(shown->second), group);
        if (shown != before.end()) {
            // Groups made whole: a group that shows the same is not repainted.
            faces.changed.clear();
            std::unordered_map<std::string, const OutlineRepo::Item*> old;
            for (const auto& item : shown->second.items)
                old.emplace(item.id, &item);
            for (const auto& item : group.items)
                if (const auto found = old.find(item.id);
                    modified.count(item.id) || (found != old.end() && !FontTableRows::sameShown(*found->second, item)))
                    faces.changed.insert(item.id);
            faces.headerChanged = FontTableRows::compare(shown->second, group).headerChanged;
        }
        return faces;
    };
    if (isFlat()) {
        // One row per font: a row repaints when its font shows other values.
        if (const OutlineRepo::Group* all = allFonts()) {
            const Faces faces = compare(*all);
            for (const auto& item : all->items)
                made.push_back({item.id, {{}, {}, faces.changed.count(item.id) > 0, std::nullopt}});
        }
        return made;
    }
    for (const auto& group : outline_)
        made.push_back({group.id, compare(group)});
    return made;
}

void FontTableModel::rowsWillReset()
{
    // Everything is shown anew: groups are made again as they show.
    families_.clear();
    paths_.clear();
    protectedFiles_.clear();
}

void FontTableModel::rowsWillChange()
{
    // Any font's tags may have changed: the shown rows read them again, a
    // range at a time, when they repaint. Another list of the same library
    // (a new filter) keeps what was read unless something was written since.
    if (swappingRepo_)
        tagStates_.clearIfCommitted();
    else
        tagStates_.clear();
    repo_->reload();
}

int FontTableModel::columnCount(const QModelIndex&) const { return int(columns_.size()) + 1; }

Qt::ItemFlags FontTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // Said of a font's row, the view lays it out without looking for an
    // expanded state it cannot have.
    return isHeader(index) ? flags : flags | Qt::ItemNeverHasChildren;
}

QVariant FontTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    const auto shown = kind(section);
    if (!shown) {
        if (role == Qt::AccessibleTextRole)
            return uiText("list.column.outline", "Font", "Read by screen readers for the list's first column, "
                                                         "whose cells name each row's family or font");
        return role == OutlineView::columnIdentifierRole ? QVariant(QString()) : QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
        return *shown == FontTableColumn::activation ? QString() : toQString(columnTitle(*shown));
    case Qt::AccessibleTextRole: return toQString(columnTitle(*shown));
    case Qt::ToolTipRole: {
        const auto defaults = makeTableColumn(*shown);
        return toQString(defaults.headerToolTip.empty() ? defaults.title : defaults.headerToolTip);
    }
    case OutlineView::columnIdentifierRole:
    case fontTableColumnRole: return toQString(rawValue(*shown));
    default: return {};
    }
}

QVariant FontTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // Asked of every row when the view measures its rows: known from the row
    // alone, without reading its fonts.
    if (role == groupRole)
        return isHeader(index);
    if (isHeader(index)) {
        const OutlineRepo::Group* shown = group(index.row());
        if (!shown)
            return {};
        switch (role) {
        case Qt::DisplayRole: return index.column() == 0 ? toQString(shown->interfaceName) : QVariant();
        case Qt::AccessibleTextRole:
            if (index.column() == 0)
                return toQString(shown->interfaceName);
            if (kind(index.column()) == FontTableColumn::activation) {
                readTagStates(index);
                return spokenActivation(activation(shown->managedFonts()));
            }
            return {};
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
    if (role == fontIDRole)
        return toQString(font->id);
    const auto shown = kind(index.column());
    if (!shown) {
        // The disclosure column's cell is where a screen reader starts reading a row.
        if (role == Qt::AccessibleTextRole)
            return toQString(font->managed.localizedDisplayName.value_or(font->managed.displayName));
        return {};
    }
    if (role == Qt::AccessibleTextRole)
        return spokenText(*font, *shown, index);
    if ((role == activationRole && *shown == FontTableColumn::activation) ||
        (role == collectedRole && *shown == FontTableColumn::quickCollection))
        readTagStates(index);
    return itemData(*font, *shown, role);
}

QString FontTableModel::spokenText(const OutlineRepo::Item& font, FontTableColumn shown, const QModelIndex& index) const
{
    if (shown == FontTableColumn::activation) {
        readTagStates(index);
        return spokenActivation(activation({font.managed}));
    }
    if (shown == FontTableColumn::quickCollection) {
        readTagStates(index);
        return isCollected(font.managed) ? uiText("list.spoken.collected", "In the Quick Collection",
                                                  "Read by screen readers for a font in the Quick Collection")
                                         : QString();
    }
    if (showsBadge(shown))
        return {};
    // What the cell draws: its text, and the supplement drawn beside it or
    // alone (a weight range).
    const TableCellText cell = cellText(font, shown);
    QString spoken = toQString(cell.text);
    if (cell.supplement && !cell.supplement->empty())
        spoken = spoken.isEmpty() ? toQString(*cell.supplement) : spoken + QLatin1Char(' ') + toQString(*cell.supplement);
    return spoken;
}

void FontTableModel::readTagStates(const QModelIndex& index) const
{
    const std::vector<ManagedFont> asked = fonts(index);
    if (std::all_of(asked.begin(), asked.end(), [this](const ManagedFont& font) { return tagStates_.knows(font); }))
        return;
    // The rows from this one down to the end of the view's height (the view
    // paints from the top): one read for what is on screen.
    std::size_t page = 64;
    if (const int height = shownHeight_ ? shownHeight_() : 0; height > 0)
        page = std::max<std::size_t>(16, std::size_t(height / 12) + 1);
    std::vector<ManagedFont> batch = asked;
    if (isFlat()) {
        const OutlineRepo::Group* all = allFonts();
        for (std::size_t row = std::size_t(std::max(index.row(), 0)); all && row < std::size_t(rowCount()) && batch.size() < page;
             ++row)
            if (const auto source = rowOperations().sourceRow(row); source && *source < all->items.size())
                batch.push_back(all->items[*source].managed);
    } else {
        const std::size_t first = std::size_t(isHeader(index) ? index.row() : index.parent().row());
        for (std::size_t row = first; row < std::size_t(rowCount()) && batch.size() < page; ++row)
            if (const OutlineRepo::Group* shown = group(row))
                for (const auto& member : shown->items)
                    batch.push_back(member.managed);
    }
    tagStates_.read(batch);
}

QVariant FontTableModel::itemData(const OutlineRepo::Item& font, FontTableColumn shown, int role) const
{
    if (shown == FontTableColumn::activation)
        return role == activationRole ? QVariant::fromValue(activation({font.managed})) : QVariant();
    if (shown == FontTableColumn::quickCollection)
        return role == collectedRole ? QVariant(isCollected(font.managed)) : QVariant();
    if (showsBadge(shown))
        return {};
    if (role == iconRole) {
        const auto icon = cellIcon(shown, font, Theme::current().isDark);
        return icon ? QVariant(toQString(icon->name)) : QVariant();
    }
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

TableCellText FontTableModel::cellText(const OutlineRepo::Item& font, FontTableColumn shown) const
{
    auto filePath = [this, &font]() -> std::optional<std::string> { return this->filePath(font.managed); };
    // The row hands its file's path to the table's formatter as both the
    // path and the sample of its location.
    auto pathText = [this, &font](const std::string& path) {
        return pathFormatter_.components(path, path, pathFormatter_.isUbiquitous(font));
    };
    return glyphora::cellText(shown, FontTableCellSource{font, builder_, filePath, pathText});
}

std::optional<std::string> FontTableModel::filePath(const ManagedFont& font) const
{
    auto known = paths_.find(font.id);
    if (known == paths_.end()) {
        std::optional<std::string> path;
        if (auto url = font.fileURL(*database_))
            path = url->string();
        known = paths_.emplace(font.id, std::move(path)).first;
    }
    return known->second;
}

CellConfig::Activation FontTableModel::activation(const std::vector<ManagedFont>& fonts) const
{
    auto carries = [this](const ManagedFont& font, const Tag& tag) { return tagStates_.carries(font, tag); };
    FontSetActivation::FileOf fileOf;
    FontSetActivation::ProtectedTest isProtected;
    if (isProtected_) {
        fileOf = [this](const ManagedFont& font) -> std::optional<std::filesystem::path> {
            auto path = filePath(font);
            return path ? std::optional<std::filesystem::path>(*path) : std::nullopt;
        };
        isProtected = FontSetActivation::remembering(protectedFiles_, isProtected_);
    }
    return FontSetActivation(carries, std::move(fileOf), std::move(isProtected)).activation(fonts);
}

CellConfig::Activation FontTableModel::activationOf(const std::vector<ManagedFont>& fonts) const
{
    if (!std::all_of(fonts.begin(), fonts.end(), [this](const ManagedFont& font) { return tagStates_.knows(font); }))
        tagStates_.read(fonts);
    return activation(fonts);
}

bool FontTableModel::isCollected(const ManagedFont& font) const
{
    return tagStates_.carries(font, Tag::quickCollection());
}

bool FontTableModel::isActive(const ManagedFont& font) const
{
    return tagStates_.carries(font, Tag::active()) || tagStates_.carries(font, Tag::tempActive());
}

const OutlineRepo::Group* FontTableModel::headerGroup(const QModelIndex& header) const
{
    return isHeader(header) ? group(std::size_t(header.row())) : nullptr;
}

std::vector<ManagedFont> FontTableModel::fonts(const QModelIndex& row) const
{
    if (isHeader(row)) {
        const OutlineRepo::Group* shown = group(row.row());
        return shown ? shown->managedFonts() : std::vector<ManagedFont>{};
    }
    if (const OutlineRepo::Item* font = item(row))
        return {font->managed};
    return {};
}

void FontTableModel::forEachFont(const std::vector<QModelIndex>& rows,
                                 const std::function<void(const ManagedFont&)>& each) const
{
    // A family row stands for every face of its family: the face rows chosen
    // with it add nothing, and are not read.
    QSet<QModelIndex> families;
    for (const QModelIndex& row : rows)
        if (isHeader(row))
            families.insert(row.siblingAtColumn(0));
    // Rows in the list's order give a family's faces after it: those are
    // known as its own without looking up their parent.
    QModelIndex lastFamily;
    for (const QModelIndex& row : rows) {
        if (isHeader(row))
            lastFamily = row.siblingAtColumn(0);
        else if (!families.isEmpty() && (isFaceOf(row, lastFamily) || families.contains(row.parent())))
            continue;
        // A family not shown yet gives the list's fonts of its row (in the
        // list's order): making its group, each face's source and place,
        // only to list its fonts was most of the time of a menu for every family.
        if (families.size() > 1 && isHeader(row) && isFamilies() && std::size_t(row.row()) < rowOperations().count() &&
            !families_.contains(rowKey(std::size_t(row.row()))))
            if (const auto source = rowOperations().sourceRow(std::size_t(row.row()));
                source && *source < repo_->groupCount()) {
                repo_->container()->forEachFont(*source, each);
                continue;
            }
        if (isHeader(row)) {
            if (const OutlineRepo::Group* shown = group(row.row()))
                for (const OutlineRepo::Item& member : shown->items)
                    each(member.managed);
        } else if (const OutlineRepo::Item* font = item(row)) {
            each(font->managed);
        }
    }
}

std::vector<ManagedFont> FontTableModel::fonts(const std::vector<QModelIndex>& rows) const
{
    std::vector<ManagedFont> result;
    result.reserve(rows.size());
    // Each font once, by its key (one to one with its id, and much cheaper
    // to hash for a hundred thousand rows).
    std::unordered_set<ObjectKey> seen;
    seen.reserve(rows.size());
    forEachFont(rows, [&](const ManagedFont& font) {
        if (seen.insert(font.key).second)
            result.push_back(font);
    });
    return result;
}

MenuFonts FontTableModel::menuFonts(const std::vector<QModelIndex>& rows) const
{
    MenuFonts result;
    result.reserve(rows.size());
    forEachFont(rows, [&result](const ManagedFont& font) { result.addOnce(font); });
    return result;
}

QModelIndex FontTableModel::groupIndex(const std::string& groupID) const
{
    if (isFlat())
        return {};
    for (int row = 0; row < rowCount(); ++row)
        if (const OutlineRepo::Group* shown = group(std::size_t(row)); shown && shown->id == groupID)
            return index(row, 0);
    return {};
}

QModelIndex FontTableModel::fontIndex(const std::string& fontID) const
{
    if (isFlat()) {
        const OutlineRepo::Group* all = allFonts();
        for (std::size_t i = 0; all && i < all->items.size(); ++i)
            if (all->items[i].id == fontID)
                return indexOfStoreRow(i);
        return {};
    }
    // Only the groups shown so far: a font of another is not on screen.
    for (int row = 0; row < rowCount(); ++row) {
        const OutlineRepo::Group* shown = nullptr;
        if (isFamilies()) {
            const auto known = families_.find(rowKey(std::size_t(row)));
            shown = known == families_.end() ? nullptr : &known->second;
        } else {
            shown = group(std::size_t(row));
        }
        if (!shown)
            continue;
        const QModelIndex header = index(row, 0);
        for (std::size_t i = 0; i < shown->items.size(); ++i)
            if (shown->items[i].id == fontID)
                for (int face = 0; face < rowCount(header); ++face)
                    if (faceRow(index(face, 0, header)) == i)
                        return index(face, 0, header);
    }
    return {};
}

} // namespace glyphora
