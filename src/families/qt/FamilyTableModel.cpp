#include "families/qt/FamilyTableModel.h"

#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/UiText.h"

#include <QFont>

namespace glyphora {

FamilyTableModel::FamilyTableModel(FamilyEditorState& state, QObject* parent) : QAbstractItemModel(parent), state_(state)
{
}

void FamilyTableModel::refresh()
{
    const std::size_t rows = state_.rows().rows.size();
    if (rows != shownRows_) {
        beginResetModel();
        shownRows_ = rows;
        endResetModel();
        return;
    }
    if (rows > 0)
        emit dataChanged(index(0, 0), index(static_cast<int>(rows) - 1, columnCount_ - 1));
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
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case styleColumn:
        return uiText("families.column.style", "Style", "Family editor column of font styles");
    case originalFamilyColumn:
        return uiText("families.column.original", "Original Family", "Family editor column of the font file's family");
    case makerColumn:
        return uiText("families.column.maker", "Maker", "Family editor column of font makers");
    case sourceColumn:
        return uiText("families.column.source", "Source", "Family editor column of font sources");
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
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        if (role == Qt::CheckStateRole && column == styleColumn &&
            state_.workflow() == FamilyEditorState::Workflow::manual) {
            const auto ids = group.fontIDs();
            std::size_t ticked = 0;
            for (const auto& id : ids)
                ticked += state_.isChecked(id) ? 1 : 0;
            return ticked == 0 ? Qt::Unchecked : ticked == ids.size() ? Qt::Checked : Qt::PartiallyChecked;
        }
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
            return QString::fromStdString(font.variant) + (font.isPrimary ? QStringLiteral("  \u2605") : QString());
        case originalFamilyColumn:
            return QString::fromStdString(font.originalFamily.value_or(""));
        case makerColumn:
            return QString::fromStdString(font.manufacturer.value_or("-"));
        case sourceColumn:
            return QString::fromStdString(font.source.displayName());
        default:
            return {};
        }
    case Qt::ToolTipRole:
        if (column == sourceColumn)
            return QString::fromStdString(font.sourcePath.value_or(font.path));
        if (column == styleColumn && font.isPrimary)
            return uiText("families.primary", "Main Preview", "Family editor marker of the main preview font");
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace glyphora
