#include "families/qt/FamilyTableModel.h"

#include "sidebar/SidebarIcons.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/UiText.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>

#include <filesystem>

namespace glyphora {

namespace {

// The icon of the font's source, or the hashtag for a source without one;
// a linked folder that cannot be read now shows as missing. In the action
// colour, or the label colour for the fonts a split leaves behind.
QIcon sourceIcon(const FontGroup::Font& font, bool dimmed)
{
    const auto folderExists = [&font](const Tag&) {
        std::error_code error;
        return font.sourcePath && std::filesystem::is_directory(*font.sourcePath, error);
    };
    const ImageResource icon = SidebarIcons::tagIcon(font.source, true, true, folderExists)
                                   .value_or(ImageResource::hashtagTemplate);
    const Theme& theme = Theme::current();
    return QIcon(QPixmap::fromImage(
        ImageResourceCache::shared().image(icon, toQColor(dimmed ? theme.Label : theme.Action))));
}

} // namespace

int FamilyTableModel::rowHeight(FamilyRow::Kind kind)
{
    switch (kind) {
    case FamilyRow::Kind::group: return 54;
    case FamilyRow::Kind::member: return 26;
    case FamilyRow::Kind::split: return 14;
    }
    return 26;
}

FamilyTableModel::FamilyTableModel(FamilyEditorState& state, QObject* parent) : QAbstractItemModel(parent), state_(state)
{
}

void FamilyTableModel::refresh()
{
    const std::vector<FamilyRow>& rows = state_.rows().rows;
    if (rows != shownShape_) {
        beginResetModel();
        shownRows_ = rows.size();
        shownShape_ = rows;
        endResetModel();
        remember();
        return;
    }
    // The same rows: only those that show something new are redrawn, in runs.
    int first = -1;
    for (std::size_t row = 0; row <= rows.size(); ++row) {
        const bool changed = row < rows.size() && rowChanged(row);
        if (changed && first < 0)
            first = static_cast<int>(row);
        if (!changed && first >= 0) {
            emit dataChanged(index(first, 0), index(static_cast<int>(row) - 1, columnCount_ - 1));
            first = -1;
        }
    }
    remember();
}

void FamilyTableModel::remember()
{
    const FamilyRows& rows = state_.rows();
    shownGroups_ = rows.groups;
    shownMarks_.clear();
    shownMarks_.reserve(rows.rows.size());
    for (const FamilyRow& row : rows.rows)
        shownMarks_.push_back(marks(row));
}

Qt::CheckState FamilyTableModel::groupCheck(const FontGroup& group) const
{
    std::size_t ticked = 0;
    for (const auto& font : group.fonts)
        ticked += state_.isChecked(font.id) ? 1 : 0;
    return ticked == 0 ? Qt::Unchecked : ticked == group.fonts.size() ? Qt::Checked : Qt::PartiallyChecked;
}

FamilyTableModel::Marks FamilyTableModel::marks(const FamilyRow& row) const
{
    const FamilyRows& rows = state_.rows();
    const bool manual = state_.workflow() == FamilyEditorState::Workflow::manual;
    switch (row.kind) {
    case FamilyRow::Kind::group:
        return {manual ? int(groupCheck(rows.groupOf(row))) : -1, state_.isApplied(row.group)};
    case FamilyRow::Kind::member:
        return {manual && !row.dimmed ? int(state_.isChecked(rows.fontOf(row).id)) : -1, false};
    case FamilyRow::Kind::split:
        break;
    }
    return {};
}

bool FamilyTableModel::rowChanged(std::size_t index) const
{
    const FamilyRows& rows = state_.rows();
    const FamilyRow& row = rows.rows[index];
    if (index >= shownMarks_.size() || row.group >= shownGroups_.size())
        return true;
    if (marks(row) != shownMarks_[index])
        return true;
    const FontGroup& now = rows.groupOf(row);
    const FontGroup& before = shownGroups_[row.group];
    switch (row.kind) {
    case FamilyRow::Kind::group:
        return now.name != before.name || now.localizedName != before.localizedName || now.action != before.action;
    case FamilyRow::Kind::member: {
        const auto& fonts = row.dimmed ? before.otherFonts : before.fonts;
        return row.font >= fonts.size() || rows.fontOf(row) != fonts[row.font];
    }
    case FamilyRow::Kind::split:
        break;
    }
    return false;
}

QModelIndex FamilyTableModel::index(int row, int column, const QModelIndex& parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount_)
        return {};
    return createIndex(row, column);
}

QModelIndex FamilyTableModel::parent(const QModelIndex&) const
{
    return {};
}

int FamilyTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(std::min(shownRows_, state_.rows().rows.size()));
}

int FamilyTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columnCount_;
}

QVariant FamilyTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::ToolTipRole && section == primaryColumn)
        return uiText("families.column.primary.tooltip", "The font that shows its family in previews",
                      "Tool tip of the family editor's column of main preview markers");
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case styleColumn:
        return uiText("families.column.style", "Style", "Family editor column of font styles");
    case makerColumn:
        return uiText("families.column.maker", "Maker", "Family editor column of font makers");
    case sourceColumn:
        return uiText("families.column.source", "Source", "Family editor column of font sources");
    case primaryColumn:
        return uiText("families.column.primary", "Main", "Family editor column of the main preview markers");
    default:
        return {};
    }
}

QVariant FamilyTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const FamilyRows& rows = state_.rows();
    const FamilyRow& row = rows.rows[static_cast<std::size_t>(index.row())];
    if (role == kindRole)
        return static_cast<int>(row.kind);
    if (role == Qt::SizeHintRole)
        return QSize(-1, rowHeight(row.kind));
    const int column = index.column();
    switch (row.kind) {
    case FamilyRow::Kind::group: {
        const FontGroup& group = rows.groupOf(row);
        if (role == Qt::DisplayRole) {
            if (column == styleColumn)
                return QString::fromStdString(group.localizedName.value_or(group.name));
            if (column == sourceColumn && group.action) {
                const bool applied = state_.isApplied(row.group);
                return QString::fromStdString(applied ? FontGroup::appliedTitle(*group.action)
                                                      : FontGroup::title(*group.action));
            }
            return {};
        }
        if (role == supplementRole && column == styleColumn && group.localizedName)
            return QString::fromStdString(group.name);
        if (role == appliedRole)
            return group.action && state_.isApplied(row.group);
        if (role == Qt::DecorationRole && column == styleColumn && group.action) {
            // A suggestion's header shows its kind.
            const ImageResource& kind =
                *group.action == FontGroup::Action::merge ? ImageResource::mergeTemplate : ImageResource::splitTemplate;
            return QIcon(QPixmap::fromImage(ImageResourceCache::shared().image(kind, toQColor(Theme::current().Action))));
        }
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::CheckStateRole && column == styleColumn &&
            state_.workflow() == FamilyEditorState::Workflow::manual)
            return groupCheck(group);
        return {};
    }
    case FamilyRow::Kind::split:
        if (role == Qt::DisplayRole && column == styleColumn)
            return QStringLiteral("\u2702 - - - - - - - - - - - - - - - -");
        if (role == Qt::ForegroundRole)
            return toQColor(Theme::current().ActionDisabled);
        return {};
    case FamilyRow::Kind::member:
        break;
    }
    const FontGroup::Font& font = rows.fontOf(row);
    switch (role) {
    case fontIDRole:
        return QString::fromStdString(font.id);
    case primaryRole:
        return font.isPrimary;
    case Qt::DisplayRole:
        switch (column) {
        case styleColumn:
            return QString::fromStdString(font.variant);
        case makerColumn:
            return QString::fromStdString(font.manufacturer.value_or("-"));
        case sourceColumn:
            return QString::fromStdString(font.source.displayName());
        default:
            return {};
        }
    case supplementRole:
        if (column == styleColumn && font.originalFamily)
            return QString::fromStdString(*font.originalFamily);
        return {};
    case Qt::ToolTipRole:
        if (column == sourceColumn)
            return QString::fromStdString(font.path.empty() ? font.sourcePath.value_or("") : font.path);
        if (column == primaryColumn)
            return uiText("families.primary.change", "Change Main Preview",
                          "Family editor tooltip of the main preview marker");
        return {};
    case Qt::DecorationRole:
        if (column == sourceColumn)
            return sourceIcon(font, row.dimmed);
        return {};
    case Qt::CheckStateRole:
        if (column == styleColumn && !row.dimmed && state_.workflow() == FamilyEditorState::Workflow::manual)
            return state_.isChecked(font.id) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::ForegroundRole:
        if (row.dimmed)
            return toQColor(Theme::current().ActionDisabled);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags FamilyTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const auto& rows = state_.rows().rows;
    if (index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows.size())
        return Qt::ItemIsEnabled;
    // A family can always be chosen for the keys; a divider never; a font
    // only where fonts are ticked.
    switch (rows[static_cast<std::size_t>(index.row())].kind) {
    case FamilyRow::Kind::group:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case FamilyRow::Kind::split:
        return Qt::ItemIsEnabled;
    case FamilyRow::Kind::member:
        break;
    }
    if (state_.workflow() == FamilyEditorState::Workflow::manual)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

} // namespace glyphora
