#pragma once
// The font grid's data source: the rows of a container as preview cells.
// The grid tells it which rows are about to show; it asks the container for
// their font items in one batch off the main thread and fills the cells on
// the main queue when the items arrive (a cell shows a placeholder until
// then). Items are kept for the rows around the displayed range and follow
// the container's changes; a change of one row drops that row's item only.
//
// The container and selection are shared with the grid controller, which
// owns this object. Main thread only.

#include "library/Container.h"
#include "library/TagMembers.h"
#include "lists/FontSetActivation.h"
#include "ui/grid/CellConfig.h"
#include "preview/DisplayConfig.h"
#include "preview/qt/PreviewImageSource.h"
#include "ui/grid/qt/GridView.h"
#include "lists/GridSelection.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <set>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class PreviewGridCell;
class TitlesInView;

class GridRepo final : public GridViewDataSource {
public:
    // Makes the image source of each new cell (the preview engine by default).
    using ImageSourceFactory = std::function<std::unique_ptr<PreviewImageSource>()>;

    GridRepo(std::shared_ptr<Container> container, std::shared_ptr<GridSelection> selection,
             DisplayConfig displayConfig, ImageSourceFactory imageSources = nullptr);
    ~GridRepo() override;

    const std::shared_ptr<Container>& container() const { return container_; }
    // The activation badges of the rows on screen are read from this store,
    // all at once when the first of them is filled (one statement, through
    // the fonts' keys); without a store, each font is asked of the container.
    void setTagStore(std::shared_ptr<Database> database);
    // Which files are protected system fonts, whose badge shows locked while
    // active (their files are read from the tag store); none: no file is.
    void setProtectedTest(FontSetActivation::ProtectedTest test) { isProtected_ = std::move(test); }
    // Other rows: every item is forgotten.
    void setContainer(std::shared_ptr<Container> container);
    const DisplayConfig& displayConfig() const { return displayConfig_; }
    void setDisplayConfig(const DisplayConfig& config) { displayConfig_ = config; }
    // The cells of a family's fonts (the detail's family preview).
    bool isFamilyContainer = false;

    // While on, the cells the grid configures are gathered; turning it off
    // has the grid fade them in, in row order, sliding down into place (on
    // the main queue: the grid is still laying out). The grid controller
    // turns it on around a reload that reveals the new rows.
    void setShowsRevealAnimation(bool on, GridView& grid);
    bool showsRevealAnimation() const { return showsReveal_; }

    // Follows the rows' steps as the live list takes them: the items of rows
    // that stay move with them, those of removed and updated rows are
    // dropped, and items on their way for rows that moved are let go.
    void rowsRemoved(std::int64_t first, std::int64_t last);
    void rowsInserted(std::int64_t first, std::int64_t last);
    void rowMoved(std::int64_t from, std::int64_t to);
    void rowsUpdated(std::int64_t first, std::int64_t last);
    // A change was applied: any font's tags may have changed.
    void forgetTagStates();
    // Asks again for the items of these rows and fills their cells when they
    // come (a modified font).
    void reloadRows(const std::vector<std::int64_t>& rows, GridView& grid);
    // Shows the selection on every displayed cell.
    void updateSelectionLooks(GridView& grid) const;
    // Whether the font standing for the row is in the Quick Collection.
    bool isCollected(std::int64_t row) const;
    // The item kept for a row, if any.
    const FontItem* item(std::int64_t row) const;
    // The name a row's cell shows, read from the row itself (no font is
    // opened for it): a family row's family name (the stored family's own
    // name, localised when it has one; without a store the font's family
    // name), else the font's localised display name or its display name.
    // None for a row out of range or one whose font is gone.
    std::optional<std::string> title(std::int64_t row) const;

    std::int64_t numberOfCells(GridView& grid) override;
    QSize cellSize(std::int64_t index, GridView& grid) override;
    GridCell* newCell(GridView& grid) override;
    GridCell* configure(GridCell& cell, GridView& grid) override;
    void prepare(const std::vector<std::int64_t>& indices, int sequenceID, GridView& grid) override;
    // The cell has its frame now: a picture made for another cell size (the
    // preview size changed under it) is drawn anew at the frame's size.
    void didPlace(GridCell& cell, bool refresh, GridView& grid) override;

private:
    // Asks for the items of the rows; rows already asked for are skipped
    // unless `again`.
    void request(const std::vector<std::int64_t>& rows, GridView& grid, bool again = false);
    // `fonts`: the row's fonts when they were read already.
    void fill(PreviewGridCell& cell, const FontItem& item, const std::vector<ManagedFont>* fonts = nullptr) const;
    // The activation badge of a row: its fonts' active and session tags.
    CellConfig::Activation activation(std::int64_t row, const std::vector<ManagedFont>* fonts = nullptr) const;
    // Reads the tags of the fonts of the displayed rows (or of the rows from
    // this one on) unless this row's fonts were read already.
    void readTagStates(std::int64_t row, const std::vector<ManagedFont>& fonts) const;
    void updateSelectionLook(PreviewGridCell& cell) const;
    void forgetFarItems(const GridView& grid);
    // Moves the kept items to the rows `place` gives them (none drops one).
    void moveItems(const std::function<std::optional<std::int64_t>(std::int64_t)>& place);

    std::shared_ptr<Container> container_;
    std::shared_ptr<GridSelection> selection_;
    DisplayConfig displayConfig_;
    ImageSourceFactory imageSources_;
    std::map<std::int64_t, FontItem> items_;
    // The items of the rows kept before the last new container, by font id:
    // a row of the new rows that shows the same font, its stored names and
    // metrics as they were, takes its item at once, and a cell that showed
    // that font keeps its picture (typing a search narrows the same fonts).
    std::unordered_map<std::string, FontItem> previousItems_;
    // The fonts of the rows asked for, read in one batch: the cells' names,
    // numbers and badges come from them rather than a read of each row.
    // They move and go with the items.
    std::map<std::int64_t, std::vector<ManagedFont>> rowFonts_;
    // The fonts of the row: those read with its batch, else read now.
    std::vector<ManagedFont> fontsOf(std::int64_t row) const;
    // The names of the families of the rows (grouped by family) that are
    // not known yet, in one read.
    void readFamilyNames(const std::vector<std::size_t>& rows);
    // Rows whose items are on their way.
    std::set<std::int64_t> pending_;
    // Advanced whenever rows move: answers for older requests are dropped.
    std::uint64_t generation_ = 0;
    bool showsReveal_ = false;
    std::vector<QPointer<PreviewGridCell>> revealed_;
    // The rows' active and session tags, when read from a store; cleared
    // when the rows change (a font's tags may have).
    mutable std::optional<TagMembers> tagStates_;
    // Where the fonts' files are read, and what is known of them: a font's
    // file by its id, and whether a file is protected.
    std::shared_ptr<Database> fileStore_;
    FontSetActivation::ProtectedTest isProtected_;
    mutable std::unordered_map<std::string, std::optional<std::filesystem::path>> files_;
    mutable std::unordered_map<std::string, bool> protectedFiles_;
    // The names of the families read from the store, by key.
    mutable std::unordered_map<ObjectKey, std::string> familyNames_;
    std::optional<GridIndexRange> shownRange_;
    // The names of the displayed cells, which a cut title keeps apart from;
    // the cells whose cut they change are told once per turn of the loop.
    void titlesChanged() const;
    std::shared_ptr<TitlesInView> titlesInView_;
    QPointer<GridView> titlesGrid_;
    mutable bool titlesUpdatePending_ = false;
    // Answers that arrive after the repo is gone are dropped.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace glyphora
