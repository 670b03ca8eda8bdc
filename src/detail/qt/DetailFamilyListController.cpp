#include "detail/qt/DetailFamilyListController.h"

#include "library/Container.h"
#include "library/OutlineRepo.h"
#include "storage/Database.h"
#include "ui/qt/UiText.h"
#include "window/qt/FontTableController.h"
#include "window/qt/OutlineView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace glyphora {

const std::set<FontTableColumn>& DetailFamilyListController::hiddenByDefault()
{
    using C = FontTableColumn;
    static const std::set<FontTableColumn> hidden{C::name,     C::postScriptName, C::designer, C::imported,
                                                  C::lastActivated, C::family,    C::path,     C::notes};
    return hidden;
}

DetailFamilyListController::DetailFamilyListController(std::shared_ptr<Container> container,
                                                       std::shared_ptr<Database> database, Preferences& prefs)
    : container_(std::move(container)),
      database_(std::move(database)),
      prefs_(prefs),
      columns_(Preferences::detailListStyleColumns(), prefs, hiddenByDefault())
{
    wrapper_ = new QWidget;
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
    auto table = std::make_unique<FontTableController>(repo_, database_);
    std::vector<FontTableColumn> shown;
    std::vector<int> widths;
    for (const auto& column : columns_.tableColumns())
        if (!column.hidden) {
            shown.push_back(column.kind);
            widths.push_back(static_cast<int>(column.width));
        }
    table->setColumns(shown);
    table->reload();
    OutlineView* view = table->outlineView();
    // The pane's footer button chooses the columns: the list has no header row.
    view->setHeaderHidden(true);
    wrapperLayout_->addWidget(view);
    for (std::size_t i = 0; i < shown.size(); ++i)
        view->header()->resizeSection(table->column(shown[i]), widths[i]);
    if (table_)
        delete table_->outlineView();
    table_ = std::move(table);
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
    auto menu = std::make_unique<QMenu>();
    QAction* grouping = menu->addAction(
        uiText("list.grouping", "Group Styles", "Group related styles in Detail List Styles table"));
    grouping->setCheckable(true);
    grouping->setChecked(prefs_.boolValue(Preferences::detailListStyleTableGrouping()));
    grouping->setData(QString::fromStdString(Preferences::detailListStyleTableGrouping().name));
    connect(grouping, &QAction::triggered, this, [this] { toggleGrouping(); });
    menu->addSeparator();
    for (const auto& column : columns_.tableColumns()) {
        if (column.kind == FontTableColumn::activation)
            continue;
        QAction* item = menu->addAction(QString::fromStdString(column.title));
        item->setCheckable(true);
        item->setChecked(!column.hidden);
        item->setData(QString::fromStdString(column.identifier));
        const FontTableColumn kind = column.kind;
        connect(item, &QAction::triggered, this, [this, kind] { toggleColumn(kind); });
    }
    return menu;
}

void DetailFamilyListController::toggleGrouping()
{
    prefs_.set(!prefs_.boolValue(Preferences::detailListStyleTableGrouping()),
               Preferences::detailListStyleTableGrouping());
    // A new repository reads the new grouping; the new table has no selection.
    rebuild();
}

void DetailFamilyListController::toggleColumn(FontTableColumn kind)
{
    std::vector<TableColumnStorage::TableColumnState> states;
    for (const auto& column : columns_.tableColumns())
        states.push_back({column.identifier, column.width, column.kind == kind ? !column.hidden : column.hidden});
    columns_.save(states);
    rebuild();
}

QWidget* DetailFamilyListController::contentView()
{
    return wrapper_;
}

void DetailFamilyListController::show(const DisplayConfig&)
{
    table_->outlineView()->show();
    reload();
}

void DetailFamilyListController::hide()
{
    table_->outlineView()->hide();
}

void DetailFamilyListController::update(const DisplayConfig&)
{
    reload();
}

void DetailFamilyListController::reload()
{
    table_->reload();
}

QWidget* DetailFamilyListController::printableView()
{
    return table_->outlineView();
}

void DetailFamilyListController::selectFont(const ManagedFont& font)
{
    const QModelIndex row = table_->fontIndex(font.id);
    auto* selection = table_->outlineView()->selectionModel();
    if (!row.isValid() || !selection || selection->isRowSelected(row.row(), row.parent()))
        return;
    selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void DetailFamilyListController::highlight(CellConfig::Highlight, const std::vector<ManagedFont>&)
{
    // The table marks its rows through its selection; a highlight shows nothing here.
}

void DetailFamilyListController::applyChanges(const CollectionChange::Update&)
{
    repo_->reload();
    table_->reload();
}

} // namespace glyphora
