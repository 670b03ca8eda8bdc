#pragma once
// The family table's rows for a view: group rows (the family's name, or the
// suggestion's name with its Merge/Split action), member rows with their
// tick and style (with the family its file names, when another, as a note
// after it), maker and source, the divider of a split, and
// the dimmed fonts a split leaves behind, and the main-preview marker. A thin
// layer over the editor's state; every text comes from fonts or files and is
// shown as plain text. A refresh over the same rows tells the view only of
// the rows whose content changed.

#include "families/FamilyEditorState.h"

#include <QAbstractItemModel>

#include <vector>

namespace glyphora {

class FamilyTableModel final : public QAbstractItemModel {
public:
    enum Column { styleColumn, makerColumn, sourceColumn, primaryColumn, columnCount_ };
    // The row's kind (FamilyRow::Kind as an int).
    static constexpr int kindRole = Qt::UserRole + 1;
    // Member rows: the font's id.
    static constexpr int fontIDRole = Qt::UserRole + 2;
    // Member rows: whether the font is its family's main preview.
    static constexpr int primaryRole = Qt::UserRole + 3;
    // Group rows of suggestions: whether the suggestion is applied now.
    static constexpr int appliedRole = Qt::UserRole + 4;
    // The grey note after the title of the style cell: a member's own file's
    // family when it sits in another; a localized family's stored name.
    static constexpr int supplementRole = Qt::UserRole + 5;

    explicit FamilyTableModel(FamilyEditorState& state, QObject* parent = nullptr);

    // A family's header, a font, and the divider before a split's other fonts.
    static int rowHeight(FamilyRow::Kind kind);

    // The rows were read afresh or their ticks changed.
    void refresh();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // The state a row shows besides its group's or font's own fields.
    struct Marks {
        int check = -1;
        bool applied = false;
        bool operator==(const Marks&) const = default;
    };
    Marks marks(const FamilyRow& row) const;
    Qt::CheckState groupCheck(const FontGroup& group) const;
    // Whether a row of the same shape shows something else than when shown last.
    bool rowChanged(std::size_t row) const;
    void remember();

    FamilyEditorState& state_;
    std::size_t shownRows_ = 0;
    // What the view was last told of: the rows, their groups and marks.
    std::vector<FamilyRow> shownShape_;
    std::vector<FontGroup> shownGroups_;
    std::vector<Marks> shownMarks_;
};

} // namespace glyphora
