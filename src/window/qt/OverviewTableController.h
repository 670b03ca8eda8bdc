#pragma once
// The overview as a list: a large preview of the main font on top and the
// font table below it (a FontTableModel over an OutlineRepo of the
// coordinator's container, its rows one per family). Every column kind is a
// column of the table; the list's column manager lays them out as stored
// under "overviewTableColumns" (order, widths, hidden ones), keeps them there
// when the user moves, resizes, shows or hides one, gives the header its
// theme and its column menu, and while "overviewTableFit" is on fits the
// shown columns into the table's width. Changes of the shown
// container reach the table as row changes, and so does a new container of
// the same shape of rows (a new filter or order): the table, its view and
// what they hold (columns, selection, open families) stay. Main thread only.

#include "library/EmptyContainer.h"
#include "library/MainStorage.h"
#include "lists/TableColumnSizing.h"
#include "lists/TableColumnStorage.h"
#include "window/qt/OverviewContent.h"

#include <QPointer>

#include <memory>

class QMenu;
class QModelIndex;

namespace glyphora {

class PreviewCellDelegate;
class TyperKeyFilter;

class FontTableModel;
class FontTableOutlineDelegate;
class OutlineRepo;
class OverviewTableView;
class TableColumnManager;

class OverviewTableController final : public OverviewContent {
public:
    // The columns a new list hides until the user shows them.
    static const std::set<FontTableColumn>& defaultHiddenColumns();
    // The fit of the columns: into the table's width while "overviewTableFit" is on, none while off.
    static AutoSizeConfig autoSize();

    // Starts with an empty container; `prefs` outlives the controller.
    OverviewTableController(OverviewDelegate& delegate, Preferences& prefs, std::shared_ptr<MainStorage> storage);
    ~OverviewTableController() override;

    FontTableModel& tableModel() const { return *tableModel_; }
    FontTableOutlineDelegate& tableDelegate() const { return *tableDelegate_; }
    OverviewTableView& tableView() const { return *tableView_; }
    const TableColumnStorage& columnStorage() const;
    TableColumnManager& columns() const { return *columns_; }
    const std::optional<FontItem>& mainFontItem() const { return mainFontItem_; }
    std::vector<ManagedFont> selectedFonts() const override;

    // --- OverviewControlling
    // The table scrolls by rows of unequal height: its place is an offset in pixels.
    GridScrollPos scrollPosition() const override;
    Size cellSize() const override;
    std::shared_ptr<OverviewCell> cell(const std::string& fontID) const override;
    void setContainer(std::shared_ptr<Container> container, const GridReveal& reveal) override;
    void setMainFont(const std::optional<FontItem>& item, const std::optional<ManagedFont>& font) override;

private:
    // The rows of a new container in the shown table, as one change of its rows.
    void showRows(std::shared_ptr<OutlineRepo> repo);
    // A new table and view for the rows, in place of the shown ones.
    void makeTable(std::shared_ptr<OutlineRepo> repo);
    void displayConfigChanged(const DisplayConfig& config) override;
    void clearFonts() override { setContainer(std::make_shared<EmptyContainer>(), GridReveal::instant()); }
    // A new theme tints the header anew.
    void themeChanged() override;
    // Fits the shown columns into the table's width when the fit in force asks for it.
    void applyFit();
    // The header's sort arrow on the column of the shown list's ordering key.
    void showSortIndicator();
    // A click on a section's header: the list sorts by the column's key.
    void sortByColumn(int logicalIndex);
    void openDetail(const QModelIndex& row);
    void showMainFont();
    AttachMarker attachMarker() override;
    // The row that holds the main font: the user's row, else the main font's
    // own, a family's header row for a face; invalid when not shown.
    QModelIndex mainFontRow() const;
    // Shows the main font again when its badge or membership has changed.
    void followMainFontState();
    // After the rows changed: with no row of the user's, the main font is
    // the first row's font (none for no rows) unless the rows still hold it.
    void followShownFonts();
    // The preview's corner: the main font collected or let go, or its details.
    void performPreviewAction();

    std::shared_ptr<MainStorage> storage_;
    // Declared before the table's view and model: it holds the view weakly.
    std::unique_ptr<TableColumnManager> columns_;
    std::shared_ptr<OutlineRepo> repo_;
    std::unique_ptr<FontTableModel> tableModel_;
    // Declared after the model: it goes first.
    std::unique_ptr<FontTableOutlineDelegate> tableDelegate_;
    // Type-to-select on the current table's view; made anew with each view.
    std::unique_ptr<TyperKeyFilter> typer_;
    OverviewTableView* tableView_;
    std::unique_ptr<PreviewCellDelegate> previewActions_;
    std::optional<FontItem> mainFontItem_;
    std::optional<ManagedFont> mainFont_;
    // Set while the rows of a new container replace the shown ones: a
    // current row that moves with them is no move of the user's.
    bool replacingRows_ = false;
};

} // namespace glyphora
