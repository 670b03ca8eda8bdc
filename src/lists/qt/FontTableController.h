#pragma once
// The font table: an item model over an OutlineRepo and the outline view
// that shows it. Each group of the outline is a header row (a family, or a
// folder and format) spanning the table, with its fonts as child rows; a
// list grouped not at all shows its fonts as top-level rows. The first
// column is the 14 px disclosure column; the others are the shown
// FontTableColumn kinds, identified in the header by their raw values.
//
// The rows follow the container through the live list model once the owner
// asks the controller to observe it (observeContainer). This class says what a
// row shows: a group's faces compared with those it showed tell which font
// rows show other values, so a modification of one face repaints that row
// alone; folder and format groups are made anew from the whole list and
// compared with the shown ones by key.
//
// As the outline view's delegate it supplies the context menu of the fonts
// a row stands for (through the menu provider), drags those fonts through
// the font drag source, and widens a click on an open family row to its
// member rows. Main thread only.

#include "library/Ordering.h"
#include "library/OutlineRepo.h"
#include "library/TagMembers.h"
#include "lists/FontSetActivation.h"
#include "ui/CellConfig.h"
#include "lists/qt/LiveListModel.h"
#include "ui/qt/InternalDragSource.h"
#include "lists/FontMenuClick.h"
#include "lists/FontTableColumn.h"
#include "lists/TableViewBuilder.h"
#include "lists/qt/OutlineView.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QMenu;

namespace glyphora {

class Database;

class FontTableController : public LiveListModel, public OutlineViewDelegate {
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
    // The width of the disclosure column.
    static constexpr int outlineColumnWidth = 14;

    FontTableController(std::shared_ptr<OutlineRepo> repo, std::shared_ptr<Database> database,
                        QObject* parent = nullptr);
    ~FontTableController() override;

    // The view, made with the controller. It has no parent until the owner
    // places it; the controller deletes it when it is still unplaced.
    OutlineView* outlineView() const { return view_; }
    const std::shared_ptr<OutlineRepo>& repo() const { return repo_; }

    const std::vector<FontTableColumn>& columns() const { return columns_; }
    void setColumns(std::vector<FontTableColumn> columns);
    // The kind of a model column; none for the disclosure column.
    std::optional<FontTableColumn> kind(int column) const;
    // The model column of a kind; -1 when it is not shown.
    int column(FontTableColumn kind) const;

    // Reads the outline anew (a reset) and opens every group.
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
    // controller lives: the initial state reloads, an update moves, inserts,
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
    // The fonts the context menu or a drag at the row acts on: the selected
    // fonts when the row is selected, else the row's.
    std::vector<ManagedFont> targetFonts(const QModelIndex& row) const;
    // The header row of a group, by its id; invalid when not shown.
    QModelIndex groupIndex(const std::string& groupID) const;
    // The font row of a font id, when it is shown.
    QModelIndex fontIndex(const std::string& fontID) const;

    // The context menu for fonts; the provider gives a new menu or none. The
    // click names the font row under the pointer, or the family row alone.
    using MenuProvider = std::function<QMenu*(const std::vector<ManagedFont>& fonts, const FontMenuClick& click)>;
    void setMenuProvider(MenuProvider provider) { menuProvider_ = std::move(provider); }
    // The source of font drags; none: the table drags nothing of its own.
    void setDragSource(FontDragSource* source) { dragSource_ = source; }
    // Asked when the activation badge of fonts is clicked: whether to activate.
    using ActivationHandler = std::function<void(const std::vector<ManagedFont>& fonts, bool activate)>;
    void setActivationHandler(ActivationHandler handler) { activationHandler_ = std::move(handler); }
    // Which files are protected system fonts, whose badge shows locked while
    // active; none: no file is.
    void setProtectedTest(FontSetActivation::ProtectedTest test) { isProtected_ = std::move(test); }
    // Called by the delegate for a click on the activation badge of a row.
    void toggleActivation(const QModelIndex& row);
    // Asked when the Quick Collection button of fonts is clicked: whether to
    // collect them (else they leave the Quick Collection).
    using CollectHandler = std::function<void(const std::vector<ManagedFont>& fonts, bool collect)>;
    void setCollectHandler(CollectHandler handler) { collectHandler_ = std::move(handler); }
    // Called by the delegate for a click on the Quick Collection button of a row.
    void toggleCollected(const QModelIndex& row);

    // QAbstractItemModel
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // OutlineViewDelegate
    QMenu* menuForRow(const QModelIndex& row) override;
    bool dragRows(OutlineView& view, const std::vector<QModelIndex>& rows, std::function<void()> ended) override;
    std::vector<QModelIndex> rowsToSelect(const std::vector<QModelIndex>& proposed, bool modifying) override;
    bool isGroupRow(const QModelIndex& row) const override;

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
    const OutlineRepo::Item* item(const QModelIndex& index) const;
    // The fonts of a row as fonts(row) gives them, a family's in any order.
    std::vector<ManagedFont> familyFonts(const QModelIndex& row) const;
    QVariant itemData(const OutlineRepo::Item& item, FontTableColumn kind, int role) const;
    TableCellText cellText(const OutlineRepo::Item& item, FontTableColumn kind) const;
    CellConfig::Activation activation(const std::vector<ManagedFont>& fonts) const;
    // The font's file path, read once.
    std::optional<std::string> filePath(const ManagedFont& font) const;
    bool isCollected(const ManagedFont& font) const;
    // Reads the tag states of the fonts from the row down, a screenful at
    // once, unless the row's fonts are known already.
    void readTagStates(const QModelIndex& index) const;
    void expandAll();

    // LiveListModel
    Notifier* rowsNotifier() const override;
    std::size_t count() override;
    RowKey key(std::size_t row) override;
    std::size_t faceCount(std::size_t row) override;
    Faces faces(std::size_t row) override;
    std::optional<std::vector<RowOperations::OutlineGroup>> outline(const std::vector<std::size_t>& modifiedRows) override;
    void rowsWillReset() override;
    void rowsWillChange() override;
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
    QPointer<OutlineView> view_;
    // Family groups: what the view was shown of each family, by its key;
    // made on the first request.
    mutable std::unordered_map<RowKey, OutlineRepo::Group> families_;
    // Folder and format groups, or the one group of all fonts: made whole.
    std::vector<OutlineRepo::Group> outline_;
    // The file path of each shown font, read on the first request.
    mutable std::unordered_map<std::string, std::optional<std::string>> paths_;
    FontSetActivation::ProtectedTest isProtected_;
    // Whether each file asked of isProtected_ is protected.
    mutable std::unordered_map<std::string, bool> protectedFiles_;
    MenuProvider menuProvider_;
    QPointer<FontDragSource> dragSource_;
    ActivationHandler activationHandler_;
    CollectHandler collectHandler_;
    // The activation and Quick Collection states of the shown fonts, read a
    // range at a time; forgotten on every change of the container.
    mutable TagMembers tagStates_;
};

} // namespace glyphora

Q_DECLARE_METATYPE(glyphora::CellConfig::Activation)
