#include "detail/qt/DetailFamilyListController.h"

#include "navigation/ViewMenu.h"
#include "library/Container.h"
#include "library/Ordering.h"
#include "library/OutlineRepo.h"
#include "storage/Database.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"
#include "ui/timing/qt/ViewAnimations.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/OutlineView.h"
#include "lists/qt/TableColumnManager.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glyphora {

namespace {

double fadeInSeconds = 0.4;

} // namespace

void DetailFamilyListController::setFadeInDuration(double seconds)
{
    fadeInSeconds = seconds;
}

const std::set<FontTableColumn>& DetailFamilyListController::hiddenByDefault()
{
    static const std::set<FontTableColumn> hidden = hiddenColumns(FontTableList::detailStyles);
    return hidden;
}

DetailFamilyListController::DetailFamilyListController(std::shared_ptr<Container> container,
                                                       std::shared_ptr<Database> database, Preferences& prefs)
    : container_(std::move(container)),
      database_(std::move(database)),
      prefs_(prefs),
      columns_(TableColumnManager::forList(FontTableList::detailStyles, prefs))
{
    wrapper_ = new QWidget;
    // The pane scrolls sideways when the columns need more than its width.
    // The columns' width leaves out the table's frame and vertical scroll
    // bar: without them the last pixels of the columns would scroll.
    columns_->onMinSizeChanged = [this](double width) {
        if (!wrapper_)
            return;
        int chrome = 0;
        if (tableDelegate_) {
            const OutlineView* view = tableDelegate_->outlineView();
            chrome = std::max(0, view->width() - view->viewport()->width());
        }
        wrapper_->setMinimumWidth(static_cast<int>(std::ceil(width)) + chrome);
    };
    wrapperLayout_ = new QVBoxLayout(wrapper_);
    wrapperLayout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

DetailFamilyListController::~DetailFamilyListController()
{
    // The table's view lives in the wrapper; the wrapper goes first.
    delete wrapper_.data();
    delete auxiliary_.data();
}

void DetailFamilyListController::rebuild()
{
    repo_ = std::make_shared<OutlineRepo>(container_, database_);
    auto table = std::make_unique<FontTableModel>(repo_, database_);
    auto delegate = std::make_unique<FontTableOutlineDelegate>(*table);
    // Every kind is a column of the model; the column manager hides those the
    // layout hides, so showing one again needs no new table.
    std::vector<FontTableColumn> kinds;
    for (const auto& column : columns_->storage().tableColumns())
        kinds.push_back(column.kind);
    table->setColumns(kinds);
    OutlineView* view = delegate->outlineView();
    view->setAccessibleName(toQString(detailTitle(DetailTab::familyList)));
    wrapperLayout_->addWidget(view);
    if (tableDelegate_)
        delete tableDelegate_->outlineView();
    // The old delegate goes before the old model it shows.
    tableDelegate_ = std::move(delegate);
    table_ = std::move(table);
    // The rows follow the family's fonts from the rows read below on: a
    // modified font's row reads its font again; when styles came or went the
    // repository regroups the family once the change is applied.
    FontTableModel* followed = table_.get();
    connect(followed, &QAbstractItemModel::rowsInserted, this, [this] { stylesCameOrWent_ = true; });
    connect(followed, &QAbstractItemModel::rowsRemoved, this, [this] { stylesCameOrWent_ = true; });
    connect(followed, &LiveListModel::changeApplied, this, [this, followed] {
        if (!std::exchange(stylesCameOrWent_, false) || table_.get() != followed)
            return;
        reloadTable();
    });
    // The pane's footer button chooses the columns: the list has no header row.
    columns_->install(view);
    reloadTable();
    table_->observeContainer();
}

void DetailFamilyListController::reloadTable()
{
    OutlineView* view = tableDelegate_->outlineView();
    const int offset = view->verticalScrollBar()->value();
    columns_->updateHeader();
    // The styles follow the order the user chose for font lists.
    table_->setSortOrdering(Ordering::saved());
    table_->reload();
    // A reload lays the columns out afresh; the fit mode decides their widths.
    if (columns_->effectiveAutoSize() == AutoSize::fitContent)
        columns_->autoSizeColumns();
    else
        columns_->sizeToFit();
    view->verticalScrollBar()->setValue(offset);
}

QToolButton* DetailFamilyListController::settingsButton()
{
    auxiliaryView();
    return settingsButton_;
}

QWidget* DetailFamilyListController::auxiliaryView()
{
    if (!auxiliary_) {
        auxiliary_ = new QWidget;
        auto* layout = new QHBoxLayout(auxiliary_);
        layout->setContentsMargins(1, 0, 1, 0);
        layout->addStretch(1);
        settingsButton_ = new QToolButton(auxiliary_);
        settingsButton_->setText(QStringLiteral("\u2699"));
        settingsButton_->setAutoRaise(true);
        settingsButton_->setToolTip(uiText("list.columns.edit", "Adjust Columns",
                                           "Button tooltip for adjusting the columns of a table view"));
        // The menu opens on press, below the button.
        connect(settingsButton_, &QToolButton::pressed, this, [this] {
            auto menu = makeSettingsMenu();
            menu->exec(settingsButton_->mapToGlobal(QPoint(0, settingsButton_->height())));
        });
        layout->addWidget(settingsButton_, 0, Qt::AlignVCenter);
    }
    return auxiliary_;
}

std::unique_ptr<QMenu> DetailFamilyListController::makeSettingsMenu()
{
    // The column manager's menu (the fit switch and the columns), with the
    // grouping switch first.
    std::unique_ptr<QMenu> menu(columns_->makeMenu());
    auto* grouping = new QAction(
        uiText("list.grouping", "Group Styles", "Group related styles in Detail List Styles table"), menu.get());
    grouping->setCheckable(true);
    grouping->setChecked(prefs_.boolValue(Preferences::detailListStyleTableGrouping()));
    grouping->setData(QString::fromStdString(Preferences::detailListStyleTableGrouping().name));
    connect(grouping, &QAction::triggered, this, [this] { toggleGrouping(); });
    const QList<QAction*> items = menu->actions();
    menu->insertAction(items.isEmpty() ? nullptr : items.front(), grouping);
    return menu;
}

void DetailFamilyListController::toggleGrouping()
{
    prefs_.set(!prefs_.boolValue(Preferences::detailListStyleTableGrouping()),
               Preferences::detailListStyleTableGrouping());
    // A new repository reads the new grouping; the new table has no selection.
    rebuild();
    if (wrapper_)
        fadeInOver(wrapper_, fadeInSeconds);
}

void DetailFamilyListController::toggleColumn(FontTableColumn kind)
{
    columns_->toggle(kind);
}

QWidget* DetailFamilyListController::contentView()
{
    return wrapper_;
}

void DetailFamilyListController::show(const DisplayConfig&)
{
    tableDelegate_->outlineView()->show();
    reload(true);
}

void DetailFamilyListController::hide()
{
    tableDelegate_->outlineView()->hide();
}

void DetailFamilyListController::update(const DisplayConfig&)
{
    reload(true);
}

void DetailFamilyListController::reload()
{
    reload(false);
}

void DetailFamilyListController::reload(bool fadeIn)
{
    reloadTable();
    if (fadeIn && wrapper_)
        fadeInOver(wrapper_, fadeInSeconds);
}

QWidget* DetailFamilyListController::printableView()
{
    return tableDelegate_->outlineView();
}

void DetailFamilyListController::selectFont(const ManagedFont& font)
{
    const QModelIndex row = table_->fontIndex(font.id);
    auto* selection = tableDelegate_->outlineView()->selectionModel();
    if (!row.isValid() || !selection || selection->isRowSelected(row.row(), row.parent()))
        return;
    selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DetailFamilyListController::highlight(CellConfig::Highlight highlight, const std::vector<ManagedFont>& fonts)
{
    // While a popover acts on some styles their rows are outlined; any other
    // look (the popover's end) takes the outline away.
    OutlineView* view = tableDelegate_->outlineView();
    if (highlight != CellConfig::Highlight::regular) {
        view->highlighter().detach();
        return;
    }
    std::vector<QModelIndex> rows;
    for (const auto& font : fonts)
        if (const QModelIndex row = table_->fontIndex(font.id); row.isValid())
            rows.push_back(row.siblingAtColumn(0));
    if (rows.empty())
        view->highlighter().detach();
    else
        view->highlighter().attach(rows, *view);
}

} // namespace glyphora
