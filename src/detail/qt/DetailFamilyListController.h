#pragma once
// The detail pane's list of the family's styles: the font table over the
// family's container, one row per font, grouped by style or not as the
// "Group Styles" switch says, with the columns the user chose (laid out by
// the shared column manager, without a header row). A settings button in the
// pane's footer opens, on press, the menu of that switch and of the columns;
// both are preferences and so hold for every family list. A change that only
// modifies fonts refreshes just their rows.

#include "detail/DetailControlling.h"
#include "lists/TableColumnStorage.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMenu;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace glyphora {

class Container;
class Database;
class FontTableModel;
class FontTableOutlineDelegate;
class OutlineRepo;
class TableColumnManager;

class DetailFamilyListController final : public QObject,
                                         public DetailContentControlling,
                                         public DetailFamilyControlling {
public:
    // The columns a fresh tab hides.
    static const std::set<FontTableColumn>& hiddenByDefault();
    // How long the table fades in when the tab shows or regroups (0.4 s;
    // none under reduced motion). Tests set 0 so that what they grab is drawn.
    static void setFadeInDuration(double seconds);

    DetailFamilyListController(std::shared_ptr<Container> container, std::shared_ptr<Database> database,
                               Preferences& prefs = Preferences::shared());
    ~DetailFamilyListController() override;

    FontTableModel& table() const { return *table_; }
    FontTableOutlineDelegate& tableDelegate() const { return *tableDelegate_; }
    TableColumnManager& columns() const { return *columns_; }
    QToolButton* settingsButton();
    // The settings menu: "Group Styles", then one switch per column; the caller owns it.
    std::unique_ptr<QMenu> makeSettingsMenu();
    // Flips "Group Styles": the rows regroup and the selection is cleared.
    void toggleGrouping();
    // Shows or hides a column of the tab.
    void toggleColumn(FontTableColumn column);

    // DetailContentControlling
    QWidget* contentView() override;
    QWidget* auxiliaryView() override;
    bool allowsWideContent() const override { return true; }
    void show(const DisplayConfig& config) override;
    void hide() override;
    void update(const DisplayConfig& config) override;
    void reload() override;
    // Reads the rows anew in the saved list ordering, keeping the scroll
    // position; with fadeIn the table fades in.
    void reload(bool fadeIn);
    QWidget* printableView() override;

    // DetailFamilyControlling
    void selectFont(const ManagedFont& font) override;
    void highlight(CellConfig::Highlight highlight, const std::vector<ManagedFont>& fonts) override;

private:
    // A new repository over the container and a table with every column,
    // laid out as stored.
    void rebuild();
    // Reads the rows anew in the saved list ordering, keeping the scroll
    // position, and lays the columns out as the fit mode asks.
    void reloadTable();

    std::shared_ptr<Container> container_;
    std::shared_ptr<Database> database_;
    Preferences& prefs_;
    std::unique_ptr<TableColumnManager> columns_;
    std::shared_ptr<OutlineRepo> repo_;
    std::unique_ptr<FontTableModel> table_;
    // Declared after the model: it goes first.
    std::unique_ptr<FontTableOutlineDelegate> tableDelegate_;
    // Set while the table follows a change in which styles came or went.
    bool stylesCameOrWent_ = false;
    QPointer<QWidget> wrapper_;
    QVBoxLayout* wrapperLayout_ = nullptr;
    QPointer<QWidget> auxiliary_;
    QToolButton* settingsButton_ = nullptr;
};

} // namespace glyphora
