#pragma once
// The Characters tab of the detail pane: a virtualised grid of the font's
// characters and unmapped glyphs in the chosen group, order and search, and
// a bar (the tab's auxiliary view) with the group selector, the search
// field, the order selector and the size slider. The characters come from a
// CharactersModel on the font actions' queue. A right click offers copies of
// the character, its codes, glyph name and outline; a drag carries the
// character out (Alt: rich text and text; else PDF and an SVG file), its
// formats following the place under the pointer and the keys held as it
// moves (CharacterDragger): nothing inside the program. Main thread only.

#include "detail/CharactersModel.h"
#include "detail/DetailControlling.h"
#include "library/FontItem.h"
#include "preview/DisplayConfig.h"
#include "ui/grid/qt/GridView.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QLineEdit;
class QMimeData;
class QDrag;
class QMenu;

namespace glyphora {

class ColorButton;
class CharacterDragger;
class Magnifier;
class Slider;
struct CharacterExportRequest;

class CharacterController : public QObject,
                            public DetailContentControlling,
                            public GridViewDataSource,
                            public GridCellDelegate {
    Q_OBJECT

public:
    // `queue`: where the model works (the font actions' queue by default).
    CharacterController(FontItem font, const DisplayConfig& config, std::shared_ptr<TimedQueue> queue = nullptr);
    ~CharacterController() override;

    // DetailContentControlling
    QWidget* contentView() override;
    QWidget* auxiliaryView() override;
    void show(const DisplayConfig& config) override;
    void hide() override;
    void update(const DisplayConfig& config) override;
    void stopAnimations() override;
    QWidget* printableView() override { return nullptr; }
    // The grid makes only its visible cells and scrolls itself.
    bool scrollsItself() const override { return true; }
    bool hasSearchField() const override { return true; }
    void focusSearchField() override;
    // KeyScrollable
    void moveDown(KeyScrollStep step) override { grid_->moveDown(step); }
    void moveUp(KeyScrollStep step) override { grid_->moveUp(step); }
    // ToolsDelegate
    void setPointSize(double) override;
    void setCompareItem(const std::optional<FontItem>& item) override;
    void setTheme(const DisplayTheme& theme) override;
    void setOptions(const DisplayOptions& options) override;
    bool isSearchEnabled() const override { return true; }
    bool isQuickCollectionShown() const override { return false; }
    // A pinch or Ctrl+wheel over the tab drives its own size, as its slider does.
    Magnifyable* magnifier(const MagnificationGesture&) override { return zoom_.get(); }

    // GridViewDataSource
    std::int64_t numberOfCells(GridView& grid) override;
    QSize cellSize(std::int64_t index, GridView& grid) override;
    GridCell* newCell(GridView& grid) override;
    GridCell* configure(GridCell& cell, GridView& grid) override;
    void didPlace(GridCell& cell, bool refresh, GridView& grid) override;
    // GridCellDelegate
    void gridCellClicked(GridCell& cell, Qt::KeyboardModifiers modifiers) override;
    void gridCellRightClicked(GridCell& cell, QPoint globalPosition) override;
    void gridCellDragStarted(GridCell& cell) override;
    void gridBackgroundClicked() override;

    // For the tab's own tests and the pane's printing.
    const std::shared_ptr<CharactersModel>& model() const { return model_; }
    GridView& grid() { return *grid_; }
    QLineEdit& searchField();
    ColorButton& groupSelector();
    ColorButton& orderSelector();
    // The menus as a right click or a selector press shows them; owned by the caller.
    std::unique_ptr<QMenu> makeGroupMenu();
    std::unique_ptr<QMenu> makeOrderMenu();
    // `altHeld`: whether Alt is down as it opens; pressing or releasing Alt
    // while it is open swaps "Copy Glyph" and its SVG alternate.
    std::unique_ptr<QMenu> makeCellMenu(std::int64_t index, bool altHeld);
    // What a copy or a drag of the cell carries, with Alt held or not.
    std::unique_ptr<QMimeData> mimeDataForCell(std::int64_t index, bool altHeld) const;
    // The cell last clicked, which Ctrl+C copies as Copy Character does;
    // none before a click and after the characters change.
    std::optional<std::int64_t> currentIndex() const { return current_; }
    // Copies the current cell's character; false without one.
    bool copyCurrent();
    // Runs a drag of a cell; QDrag::exec unless a test replaces it.
    std::function<Qt::DropAction(QDrag&)> dragExecutor;
    // The keys held now, for drags; the application's keyboard state unless
    // a test replaces it.
    std::function<Qt::KeyboardModifiers()> modifierReader;
    CharacterDragger& dragger() { return *dragger_; }
    const DisplayConfig& displayConfig() const { return config_; }
    double pointSize() const;

    // Called when a reload is done (tests wait for it).
    std::function<void()> onReload;

private:
    std::function<void()> whileAlive(std::function<void()> work);
    void buildBar();
    void applyTheme();
    // The bar's selectors and search field in the interface theme's colours.
    void applyBarTheme();
    void reload(bool toTop, bool animated);
    void refresh();
    void selectGroup(const CharGrouper::Group& group);
    void selectOrder(CharGrouper::Order order);
    void searchNow();
    void searchTextChanged();
    bool handleEscape();
    void sizeChanged(double size);
    DisplayConfig cellConfig(const CharacterItem& item) const;
    CharacterExportRequest exportRequest(const CharacterItem& item) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void setCurrent(std::optional<std::int64_t> index);

    FontItem font_;
    DisplayConfig config_;
    std::optional<std::int64_t> current_;
    std::shared_ptr<CharactersModel> model_;
    QPointer<QWidget> view_;
    GridView* grid_ = nullptr;
    QPointer<QWidget> bar_;
    ColorButton* groupSelector_ = nullptr;
    ColorButton* orderSelector_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QAction* searchIcon_ = nullptr;
    Slider* slider_ = nullptr;
    std::unique_ptr<Magnifier> magnifier_;
    std::unique_ptr<SteppedMagnifier> zoom_;
    CharacterDragger* dragger_ = nullptr;
    class SliderBinding;
    std::unique_ptr<SliderBinding> sliderBinding_;
    bool settingSearchText_ = false;
};

} // namespace glyphora
