#pragma once
// The font table's view and what it does with the rows: makes the outline
// view over a FontTableModel (its header, cell painting and selection band),
// opens every group and fits the columns to their default widths when the
// rows are shown anew, and as the view's delegate supplies the context menu
// of the fonts a row stands for (through the menu provider), drags those
// fonts through the font drag source, widens a click on an open family row
// to its member rows, and turns a click on a row's activation badge or
// Quick Collection button into the owner's handler. Main thread only.

#include "fileops/MenuFonts.h"
#include "lists/FontMenuClick.h"
#include "lists/qt/OutlineView.h"
#include "storage/ManagedFont.h"
#include "ui/drag/qt/InternalDragSource.h"

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>

#include <functional>
#include <vector>

class QMenu;

namespace glyphora {

class FontTableModel;

class FontTableOutlineDelegate : public QObject, public OutlineViewDelegate {
    Q_OBJECT

public:
    // The width of the disclosure column.
    static constexpr int outlineColumnWidth = 14;

    // The model outlives the delegate; the view's cells call back into the
    // delegate, so the owner lets both go together.
    explicit FontTableOutlineDelegate(FontTableModel& model, QObject* parent = nullptr);
    ~FontTableOutlineDelegate() override;

    FontTableModel& model() const { return model_; }
    // The view, made with the delegate. It has no parent until the owner
    // places it; the delegate deletes it when it is still unplaced.
    OutlineView* outlineView() const { return view_; }

    // The fonts the context menu or a drag at the row acts on: the selected
    // fonts when the row is selected, else the row's.
    std::vector<ManagedFont> targetFonts(const QModelIndex& row) const;

    // The context menu for fonts; the provider gives a new menu or none. The
    // click names the font row under the pointer, or the family row alone.
    // The fonts are handed over as the menu needs them (their keys, ids,
    // families and files), never as copies of their records.
    using MenuProvider = std::function<QMenu*(MenuFonts fonts, const FontMenuClick& click)>;
    void setMenuProvider(MenuProvider provider) { menuProvider_ = std::move(provider); }
    // The source of font drags; none: the table drags nothing of its own.
    void setDragSource(FontDragSource* source) { dragSource_ = source; }
    // Asked when the activation badge of fonts is clicked: whether to activate.
    using ActivationHandler = std::function<void(const std::vector<ManagedFont>& fonts, bool activate)>;
    void setActivationHandler(ActivationHandler handler) { activationHandler_ = std::move(handler); }
    // Called by the cell delegate for a click on the activation badge of a row.
    void toggleActivation(const QModelIndex& row);
    // Asked when the Quick Collection button of fonts is clicked: whether to
    // collect them (else they leave the Quick Collection).
    using CollectHandler = std::function<void(const std::vector<ManagedFont>& fonts, bool collect)>;
    void setCollectHandler(CollectHandler handler) { collectHandler_ = std::move(handler); }
    // Called by the cell delegate for a click on the Quick Collection button of a row.
    void toggleCollected(const QModelIndex& row);

    // OutlineViewDelegate
    QMenu* menuForRow(const QModelIndex& row) override;
    bool dragRows(OutlineView& view, const std::vector<QModelIndex>& rows, std::function<void()> ended) override;
    std::vector<QModelIndex> rowsToSelect(const std::vector<QModelIndex>& proposed, bool modifying) override;
    bool isGroupRow(const QModelIndex& row) const override;

private:
    bool isFlat() const;
    void expandAll();

    FontTableModel& model_;
    QPointer<OutlineView> view_;
    MenuProvider menuProvider_;
    QPointer<FontDragSource> dragSource_;
    ActivationHandler activationHandler_;
    CollectHandler collectHandler_;
};

} // namespace glyphora
