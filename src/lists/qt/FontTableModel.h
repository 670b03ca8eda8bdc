#pragma once
// The font table's rows: an item model over an OutlineRepo. Each group of
// the outline is a header row (a family, or a folder and format) spanning the
// table, with its fonts as child rows; a list grouped not at all shows its
// fonts as top-level rows. The first column is the disclosure column; the
// others are the shown FontTableColumn kinds, identified in the header by
// their raw values.
//
// The rows follow the container through the live list model once the owner
// asks the model to observe it (observeContainer). This class says what a
// row shows: a group's faces compared with those it showed tell which font
// rows show other values, so a modification of one face repaints that row
// alone; folder and format groups are made anew from the whole list and
// compared with the shown ones by key.
//
// It knows no view: FontTableOutlineDelegate shows it in an OutlineView and
// answers the view's menus, drags and clicks. Screen readers read its cells
// through Qt::AccessibleTextRole: what each cell draws, a font row's first
// cell the font's name. Main thread only.

#include "fileops/FilePathFormatter.h"
#include "fileops/MenuFonts.h"
#include "library/Ordering.h"
#include "library/OutlineRepo.h"
#include "library/TagMembers.h"
#include "lists/FontSetActivation.h"
#include "ui/grid/CellConfig.h"
#include "lists/qt/LiveListModel.h"
#include "lists/FontTableColumn.h"
#include "lists/TableViewBuilder.h"

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace glyphora {

class Database;

class FontTableModel : public LiveListModel {
    Q_OBJECT

public:
    enum Role {
        // bool: a group's header row.
        groupRole = Qt::UserRole + 1,
        // QString: a header's or cell's supplement (a count, a weight range).
        supplementRole,
        // QString: the font id of a font row.
        fontIDRole,
        // int: the label variant of a cell's text (TableCellText::Variant).
        variantRole,
        // QVariant of CellConfig::Activation kind (int) and alternate (bool)
        // as a QPoint(kind, alternate) for the activation column and headers.
        activationRole,
        // bool: the font is in the Quick Collection.
        collectedRole,
        // QString: the name of the icon (an ImageResource of the program's
        // icon set) that a font cell shows before its text, for the current
        // theme; none for a cell without one.
        iconRole,
    };

    // The columns a new table shows: those not hidden by default.
    static std::vector<FontTableColumn> defaultColumns();

    FontTableModel(std::shared_ptr<OutlineRepo> repo, std::shared_ptr<Database> database, QObject* parent = nullptr);

    const std::shared_ptr<OutlineRepo>& repo() const { return repo_; }

    const std::vector<FontTableColumn>& columns() const { return columns_; }
    void setColumns(std::vector<FontTableColumn> columns);
    // The kind of a model column; none for the disclosure column.
    std::optional<FontTableColumn> kind(int column) const;
    // The model column of a kind; -1 when it is not shown.
    int column(FontTableColumn kind) const;

    // Reads the outline anew (a reset; the view opens every group).
    void reload();
    // Whether the rows of `repo` can take the shown rows' place (setRepo):
    // rows of the same shape (groups, or single fonts), or none at all.
    bool canShow(const OutlineRepo& repo) const;
    // Shows another repository's rows in place of the shown ones, as one
    // change of the table (a new filter of the list): rows that stay keep
    // their place, selection and open state and repaint only when they show
    // other fonts; rows that go or come are removed or inserted. Rows in
    // another order are shown anew (a reset); returns whether they were.
    // The rows follow the new container when they followed the old one.
    bool setRepo(std::shared_ptr<OutlineRepo> repo);
    // Has the rows follow the container's own changes for as long as the
    // model lives: the initial state reloads, an update moves, inserts,
    // removes and repaints rows in place.
    void observeContainer();
    // The order of the font rows inside each group: by a list ordering's key
    // and direction, each row compared as the list compares a row of that one
    // font; none keeps the repository's order. A change reorders the shown
    // rows (a reset).
    void setSortOrdering(std::optional<Ordering> ordering);
    const std::optional<Ordering>& sortOrdering() const { return sortOrdering_; }

    // The fonts a row stands for: a font row its font, a header row its fonts.
    std::vector<ManagedFont> fonts(const QModelIndex& row) const;
    // The fonts of the rows, each once, in row order.
    std::vector<ManagedFont> fonts(const std::vector<QModelIndex>& rows) const;
    // The same as a menu needs them, made from the rows' fonts without a copy of each.
    MenuFonts menuFonts(const std::vector<QModelIndex>& rows) const;
    // The header row of a group, by its id; invalid when not shown.
    QModelIndex groupIndex(const std::string& groupID) const;
    // The font row of a font id, when it is shown.
    QModelIndex fontIndex(const std::string& fontID) const;

    // The group a header row stands for; none for a font row.
    const OutlineRepo::Group* headerGroup(const QModelIndex& header) const;
    // The shown font of a font row; none for a header row.
    const OutlineRepo::Item* item(const QModelIndex& index) const;

    // Which files are protected system fonts, whose badge shows locked while
    // active; none: no file is.
    void setProtectedTest(FontSetActivation::ProtectedTest test) { isProtected_ = std::move(test); }
    // The activation and Quick Collection states of a font as the rows last
    // read them (the rows read them as they show).
    bool isActive(const ManagedFont& font) const;
    bool isCollected(const ManagedFont& font) const;
    // The activation badge of a set of fonts, as a row of them shows it: the
    // tags of fonts not read yet are read first.
    CellConfig::Activation activationOf(const std::vector<ManagedFont>& fonts) const;
    // The height in pixels the rows are shown in: how many rows' tag states
    // one read takes (a screenful); none or 0: 64 rows.
    void setShownHeight(std::function<int()> height) { shownHeight_ = std::move(height); }

    // QAbstractItemModel
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool isFlat() const { return repo_->grouping() == OutlineRepo::Grouping::none; }
    bool isFamilies() const { return repo_->grouping() == OutlineRepo::Grouping::family; }
    // The group of a header's view row.
    const OutlineRepo::Group* group(std::size_t row) const;
    // The group of a store row: made (and kept by its family) on the first request.
    const OutlineRepo::Group* storeGroup(std::size_t row) const;
    // Every font of a list grouped not at all.
    const OutlineRepo::Group* allFonts() const { return outline_.empty() ? nullptr : &outline_.front(); }
    // A group of the repository with its rows in the table's sort order.
    OutlineRepo::Group arranged(OutlineRepo::Group group) const;
    // The fonts of the rows in row order, lent one by one: a family row's
    // faces for the family (not again for its face rows chosen with it); a
    // font in two chosen groups comes twice.
    void forEachFont(const std::vector<QModelIndex>& rows, const std::function<void(const ManagedFont&)>& each) const;
    QVariant itemData(const OutlineRepo::Item& item, FontTableColumn kind, int role) const;
    // What a screen reader reads of a font row's cell (Qt::AccessibleTextRole):
    // what the cell draws, in words where it draws a badge.
    QString spokenText(const OutlineRepo::Item& item, FontTableColumn kind, const QModelIndex& index) const;
    TableCellText cellText(const OutlineRepo::Item& item, FontTableColumn kind) const;
    CellConfig::Activation activation(const std::vector<ManagedFont>& fonts) const;
    // The font's file path, read once.
    std::optional<std::string> filePath(const ManagedFont& font) const;
    // Reads the tag states of the fonts from the row down, a screenful at
    // once, unless the row's fonts are known already.
    void readTagStates(const QModelIndex& index) const;

    // LiveListModel
    Notifier* rowsNotifier() const override;
    std::size_t count() override;
    RowKey key(std::size_t row) override;
    std::size_t faceCount(std::size_t row) override;
    Faces faces(std::size_t row) override;
    std::optional<std::vector<RowOperations::OutlineGroup>> outline(const std::vector<std::size_t>& modifiedRows) override;
    void rowsWillReset() override;
    void rowsWillChange() override;
    void rowsWillBeRemoved(const QModelIndex& parent, int first, int last) override;
    void rowsDidChange() override;
    // A family that stays across setRepo() shows other faces when its faces
    // are other fonts; of one never shown, the view only counted the faces.
    RowOperations::Swapped swappedRow(std::size_t row, const ListRow& shown) override;
    // How a group shows now against how it showed (none: never shown).
    Faces compared(const std::optional<OutlineRepo::Group>& before, const OutlineRepo::Group& after);

    std::shared_ptr<OutlineRepo> repo_;
    std::shared_ptr<Database> database_;
    std::vector<FontTableColumn> columns_;
    std::optional<Ordering> sortOrdering_;
    TableViewBuilder builder_;
    std::function<int()> shownHeight_;
    // Family groups: what the view was shown of each family, by its key;
    // made on the first request.
    mutable std::unordered_map<RowKey, OutlineRepo::Group> families_;
    // Those of families that went, freed once the rows changed.
    std::vector<OutlineRepo::Group> goneFamilies_;
    // Folder and format groups, or the one group of all fonts: made whole.
    std::vector<OutlineRepo::Group> outline_;
    // The file path of each shown font, read on the first request.
    mutable std::unordered_map<std::string, std::optional<std::string>> paths_;
    FontSetActivation::ProtectedTest isProtected_;
    // Whether each file asked of isProtected_ is protected.
    mutable std::unordered_map<std::string, bool> protectedFiles_;
    // The activation and Quick Collection states of the shown fonts, read a
    // range at a time; forgotten on every change of the container.
    mutable TagMembers tagStates_;
    // While setRepo() hands the rows over to another list.
    bool swappingRepo_ = false;
    // The path column's texts; its caches live as long as the table.
    mutable FilePathFormatter pathFormatter_;
};

} // namespace glyphora

Q_DECLARE_METATYPE(glyphora::CellConfig::Activation)
