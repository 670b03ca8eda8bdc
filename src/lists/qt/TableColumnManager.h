#pragma once
// The columns of one font list table (a QTreeView): fills the table with the
// stored layout, gives it a themed header whose context menu lists every
// column kind with a check mark (and, where the fit is configurable, an
// "Auto Size to Fit Window" switch), shows and hides columns from that menu
// and sizes the columns by one of the four auto-size modes.
//
// The table's model names the kind of each of its columns in its horizontal
// header data under fontTableColumnRole (the kind's raw value); a column
// without it (the outline's disclosure column) is no kind and keeps its
// width. A kind's bounds and resizing come from makeTableColumn(); Qt's
// header has no per-section bounds, so the manager holds a resized section
// within them.
//
// The manager holds the table weakly: once the table is gone every operation
// does nothing (the menu still lists all kinds, unchecked). It saves the
// layout itself after the user moves a column or ends resizing one.
//
// Main thread only.

#include "lists/TableColumnSizing.h"
#include "lists/TableColumnStorage.h"

#include <QColor>
#include <QImage>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace glyphora {

class TableHeaderView;

// The header data role that carries a column's kind, as its raw value.
inline constexpr int fontTableColumnRole = Qt::UserRole + 0x7C0;

// Names the rows worth measuring when columns are sized to their content:
// the font table names at most 20 per column, and none for a column that is
// no kind. The manager asks the table's model, then its item delegate, for it.
class TableColumnContentSizeProvider {
public:
    virtual ~TableColumnContentSizeProvider() = default;
    virtual std::vector<QModelIndex> indexesToMeasure(int logicalColumn) const = 0;
};

class TableColumnManager : public QObject {
    Q_OBJECT

public:
    // The tinted header image of an asset name; a null image shows the title.
    using HeaderImageProvider = std::function<QImage(const QString& assetName, const QColor& tint)>;

    TableColumnManager(std::shared_ptr<TableColumnStorage> storage, bool showHeader, AutoSizeConfig autoSize,
                       Preferences& prefs = Preferences::shared(), QObject* parent = nullptr);
    ~TableColumnManager() override;

    // The manager of a font list: its stored layout, whether it shows a
    // header, and its fit. The overview's list shows the header with the
    // switch of "overviewTableFit"; the detail's family list has none and
    // fits its columns to their content while "detailListStyleTableFit" is off.
    static std::unique_ptr<TableColumnManager> forList(FontTableList list, Preferences& prefs = Preferences::shared());

    // Told the content width after every change that can alter it.
    std::function<void(double width)> onMinSizeChanged;
    // Where the header images of the icon columns come from; by default the
    // template images drawn in code.
    void setHeaderImageProvider(HeaderImageProvider provider) { imageProvider_ = std::move(provider); }

    QTreeView* table() const { return table_; }
    const TableColumnStorage& storage() const { return *storage_; }

    // Takes the table: its header (the themed one with the column menu, or
    // none and no resizing or moving by the user), the stored layout (order,
    // widths, hidden columns) and the resizing that the mode in force asks for.
    void install(QTreeView* table);
    // Runs a change of the table's model that lays its columns out afresh
    // (a reset: the outline gives each column its default width), and gives
    // every column back the width it had; nothing is saved meanwhile.
    void keepingWidths(const std::function<void()>& change);
    // Re-themes the header: background, title colour and the icon columns' images.
    void updateHeader();
    // Shows a hidden column with its share of the space, or hides a shown one;
    // then saves the layout and applies the mode in force.
    void toggle(FontTableColumn column);
    // A new menu of column switches, titled "Columns"; the caller owns it.
    QMenu* makeMenu(QWidget* parent = nullptr);
    // One checkable item per kind, in canonical order, titled with the kind's
    // title, its data the kind's raw value: checked when `isShown` says so,
    // calling `toggle` with the kind when chosen. Every column menu is made so.
    static void addColumnItems(QMenu& menu, const std::function<bool(FontTableColumn)>& isShown,
                               std::function<void(FontTableColumn)> toggle);
    // The "Auto Size to Fit Window" switch, checked as told and calling
    // `toggle` when chosen, with a separator after it. Every column menu of
    // a configurable fit is made so.
    static void addFitItem(QMenu& menu, bool checked, std::function<void()> toggle);
    // Gives every section whose column kind has a header image that image,
    // tinted in the colour given (and no other section an image).
    static void setHeaderImages(TableHeaderView& header,
                                const std::function<std::optional<FontTableColumn>(int logical)>& kindOf,
                                const HeaderImageProvider& provider, const QColor& tint);
    // Fits the header's visible sections into `available` pixels as
    // sizeColumnsToFit does, calling `resize` for each section whose whole
    // width changes; `columnOf` describes a section by its logical index.
    static void fitSections(const QHeaderView& header, int available,
                            const std::function<FitColumn(int logical)>& columnOf,
                            const std::function<void(int logical, int size)>& resize);
    // The program's icon of that name in the tint: the provider of the tables.
    static QImage tintedHeaderImage(const QString& assetName, const QColor& tint);
    // The action of a column item: toggles the kind its data names; anything else does nothing.
    void onToggleColumn(const QVariant& representedObject);
    // The action of "Auto Size to Fit Window": flips the preference, resets
    // the bounds and applies the new mode.
    void onToggleFit();
    // The mode in force, read from the preference every time.
    AutoSize effectiveAutoSize() const { return autoSize_.effective(prefs_); }
    // Sizes every visible column to its content and makes that its minimum.
    void autoSizeColumns();
    // Fits the visible columns into the table's width.
    void sizeToFit();
    // The width that the visible columns need.
    double contentWidth() const;
    // Saves all of the table's columns as they stand.
    void saveColumns();

    // The section of a kind, or -1 when the table has none.
    int sectionOf(FontTableColumn column) const;
    // The kind of a section; none for a section that is no kind.
    std::optional<FontTableColumn> kindOfSection(int logicalIndex) const;
    // A kind's bounds as they stand (autoSizeColumns raises the minimum).
    double minimumWidth(FontTableColumn column) const;
    double maximumWidth(FontTableColumn column) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bounds {
        double minWidth;
        double maxWidth;
        ColumnResizing resizing;
    };

    void applyResizeModes();
    void setSectionWidth(int logicalIndex, double width);
    void sectionResized(int logicalIndex, int oldSize, int newSize);
    void reportMinSize();
    void applyMode(AutoSize mode);
    std::vector<QModelIndex> rowsToMeasure(int logicalIndex) const;
    Bounds boundsOf(int logicalIndex) const;

    std::shared_ptr<TableColumnStorage> storage_;
    bool showHeader_;
    AutoSizeConfig autoSize_;
    Preferences& prefs_;
    QPointer<QTreeView> table_;
    // The table's viewport, whose resizes the manager follows.
    QPointer<QObject> viewport_;
    std::map<FontTableColumn, Bounds> bounds_;
    // The widths of the hidden columns when they were hidden.
    std::map<FontTableColumn, double> hiddenWidths_;
    HeaderImageProvider imageProvider_;
    // The menu the header shows, replaced at the next request.
    QPointer<QMenu> headerMenu_;
    // Set while the manager resizes sections itself: those are no user's resizes.
    bool adjusting_ = false;
    // One save when the user stops dragging a column's edge.
    QTimer saveTimer_;
};

} // namespace glyphora
