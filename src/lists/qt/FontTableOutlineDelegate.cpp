#include "lists/qt/FontTableOutlineDelegate.h"

#include "lists/FontDragDescriptor.h"
#include "lists/FontTableColumn.h"
#include "lists/qt/FontTableCellDelegate.h"
#include "lists/qt/FontTableModel.h"
#include "ui/tables/qt/TableHeaderView.h"

#include <QHeaderView>
#include <QMenu>
#include <QPalette>

#include <algorithm>

namespace glyphora {

FontTableOutlineDelegate::FontTableOutlineDelegate(FontTableModel& model, QObject* parent)
    : QObject(parent), model_(model), view_(new OutlineView)
{
    view_->setHeader(new TableHeaderView(Qt::Horizontal, view_));
    view_->setIndentation(outlineColumnWidth);
    view_->setItemDelegate(new FontTableCellDelegate(
        model_, view_, {[this](const QModelIndex& row) { toggleActivation(row); },
                        [this](const QModelIndex& row) { toggleCollected(row); }}));
    view_->setOutlineDelegate(this);
    view_->setSpansGroupRows(true);
    // The rows paint their own selection band (OutlineView::drawRow).
    QPalette palette = view_->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
        palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
    }
    view_->setPalette(palette);
    view_->setModel(&model_);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionsMovable(true);
    view_->header()->setFirstSectionMovable(false);
    // The tag states of a screenful of rows are read at once.
    model_.setShownHeight([view = view_] { return view ? view->viewport()->height() : 0; });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        expandAll();
    });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent, int first, int last) {
        if (parent.isValid() || !view_ || isFlat())
            return;
        // Expanded while the view's layout is still pending, each row is
        // only noted; the layout spans the family rows.
        for (int row = first; row <= last; ++row)
            view_->expand(model_.index(row, 0));
    });
}

FontTableOutlineDelegate::~FontTableOutlineDelegate()
{
    if (view_) {
        view_->setOutlineDelegate(nullptr);
        if (!view_->parent())
            delete view_.data();
    }
}

bool FontTableOutlineDelegate::isFlat() const
{
    return model_.repo()->grouping() == OutlineRepo::Grouping::none;
}

void FontTableOutlineDelegate::expandAll()
{
    if (!view_)
        return;
    QHeaderView* header = view_->header();
    header->resizeSection(0, outlineColumnWidth);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    const std::vector<FontTableColumn>& columns = model_.columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FontTableColumnDefaults defaults = makeTableColumn(columns[i]);
        header->resizeSection(int(i) + 1, int(defaults.width));
    }
    if (isFlat())
        return;
    view_->expandAll();
}

std::vector<ManagedFont> FontTableOutlineDelegate::targetFonts(const QModelIndex& row) const
{
    return model_.fonts(view_ ? view_->proposedSelection(row) : std::vector<QModelIndex>{row.siblingAtColumn(0)});
}

void FontTableOutlineDelegate::toggleActivation(const QModelIndex& row)
{
    if (!activationHandler_)
        return;
    const std::vector<ManagedFont> chosen = targetFonts(row);
    if (chosen.empty())
        return;
    // Fonts all active are deactivated (a locked badge too: the registrar
    // refuses and says why); any other state activates them.
    const bool allActive = std::all_of(chosen.begin(), chosen.end(),
                                       [this](const ManagedFont& font) { return model_.isActive(font); });
    activationHandler_(chosen, !allActive);
}

void FontTableOutlineDelegate::toggleCollected(const QModelIndex& row)
{
    if (!collectHandler_)
        return;
    const std::vector<ManagedFont> chosen = targetFonts(row);
    if (chosen.empty())
        return;
    // Fonts all collected leave the Quick Collection; any other state collects them.
    const bool allCollected = std::all_of(chosen.begin(), chosen.end(),
                                          [this](const ManagedFont& font) { return model_.isCollected(font); });
    collectHandler_(chosen, !allCollected);
}

QMenu* FontTableOutlineDelegate::menuForRow(const QModelIndex& row)
{
    if (!menuProvider_)
        return nullptr;
    const QModelIndex clicked = row.siblingAtColumn(0);
    const std::vector<QModelIndex> rows =
        view_ ? view_->proposedSelection(clicked) : std::vector<QModelIndex>{clicked};
    MenuFonts chosen = model_.menuFonts(rows);
    FontMenuClick click;
    click.fontCount = chosen.size();
    if (model_.isHeader(clicked)) {
        // A family row stands for its family unless other rows are chosen with it.
        click.familyRowAlone = std::all_of(rows.begin(), rows.end(), [&](const QModelIndex& shown) {
            return shown.siblingAtColumn(0) == clicked || shown.parent() == clicked;
        });
    } else if (const OutlineRepo::Item* font = model_.item(clicked)) {
        click.clickedFontID = font->managed.id;
    }
    return menuProvider_(std::move(chosen), click);
}

bool FontTableOutlineDelegate::dragRows(OutlineView& view, const std::vector<QModelIndex>& rows,
                                        std::function<void()> ended)
{
    if (!dragSource_ || rows.empty())
        return false;
    const std::vector<ManagedFont> dragged = model_.fonts(rows);
    if (dragged.empty())
        return false;
    // The font the drag stands for: the first of the first row (a family's
    // primary face comes first). A copy: the row's fonts are a temporary.
    const std::vector<ManagedFont> firstRow = model_.fonts(rows.front());
    const ManagedFont primary = firstRow.empty() ? dragged.front() : firstRow.front();
    const FontItemDescriptor descriptor = fontDragDescriptor(
        dragged, primary,
        model_.isHeader(rows.front()) ? model_.headerGroup(rows.front())->interfaceName : primary.familyName);
    const QRect shown =
        view.visualRect(rows.front()).united(view.visualRect(rows.front().siblingAtColumn(model_.columnCount() - 1)));
    const QPixmap image = view.viewport()->grab(shown.intersected(view.viewport()->rect()));
    dragSource_->drag({descriptor}, image, Qt::CopyAction | Qt::MoveAction);
    ended();
    return true;
}

std::vector<QModelIndex> FontTableOutlineDelegate::rowsToSelect(const std::vector<QModelIndex>& proposed,
                                                                bool modifying)
{
    // A click on an open family row takes its fonts with it.
    if (!modifying && proposed.size() == 1 && model_.isHeader(proposed.front()) && view_ &&
        view_->isExpanded(proposed.front())) {
        std::vector<QModelIndex> rows{proposed.front()};
        const int members = model_.rowCount(proposed.front());
        for (int i = 0; i < members; ++i)
            rows.push_back(model_.index(i, 0, proposed.front()));
        return rows;
    }
    return proposed;
}

bool FontTableOutlineDelegate::isGroupRow(const QModelIndex& row) const { return model_.isHeader(row); }

} // namespace glyphora
