#pragma once
// The overview as a list: a large preview of the main font on top and the
// font table below it (a FontTableModel over an OutlineRepo of the
// coordinator's container, its rows one per family). The shown columns and
// their widths are those stored under "overviewTableColumns", where the
// table keeps them when the user moves or resizes one. While
// "overviewTableFit" is on, the shown columns are fitted into the table's
// width after a column is shown or hidden and when the switch is turned on;
// the header's menu offers the switch. Changes of the shown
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
    const TableColumnStorage& columnStorage() const { return columnStorage_; }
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
    void saveColumns();
    // The stored widths of the shown columns, set on the table's sections.
    void applyColumnWidths();
    // The header's menu: every column kind with a check mark where it is shown.
    QMenu* makeColumnMenu(QWidget* parent);
    // Shows a hidden column or hides a shown one, and stores the layout.
    void toggleColumn(FontTableColumn kind);
    // The action of "Auto Size to Fit Window": flips the preference, gives
    // the columns that do not follow the table's width their default widths
    // and applies the new fit.
    void toggleFit();
    // Fits the shown columns into the table's width when the fit in force asks for it.
    void applyFit();
    void showHeaderImages();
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
    TableColumnStorage columnStorage_;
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
    // The column menu the header shows, replaced at the next request.
    QPointer<QMenu> columnMenu_;
    // Set while the table's sections are laid out from the stored layout:
    // those are no user's resizes.
    bool applyingColumns_ = false;
    // Set while the rows of a new container replace the shown ones: a
    // current row that moves with them is no move of the user's.
    bool replacingRows_ = false;
};

} // namespace glyphora
