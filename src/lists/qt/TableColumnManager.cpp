#include "lists/qt/TableColumnManager.h"

#include "foundation/Logger.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/tables/qt/TableHeaderView.h"
#include "ui/base/qt/UiText.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace glyphora {

TableColumnManager::TableColumnManager(std::shared_ptr<TableColumnStorage> storage, bool showHeader,
                                       AutoSizeConfig autoSize, Preferences& prefs, QObject* parent)
    : QObject(parent), storage_(std::move(storage)), showHeader_(showHeader), autoSize_(autoSize), prefs_(prefs)
{
    for (FontTableColumn kind : allFontTableColumns()) {
        const FontTableColumnDefaults column = makeTableColumn(kind);
        bounds_[kind] = Bounds{column.minWidth, column.maxWidth, column.resizing};
    }
    imageProvider_ = &TableColumnManager::tintedHeaderImage;
    // A drag of a column's edge resizes it many times; the layout is saved
    // once the drag has rested.
    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(250);
    connect(&saveTimer_, &QTimer::timeout, this, &TableColumnManager::saveColumns);
}

std::unique_ptr<TableColumnManager> TableColumnManager::forList(FontTableList list, Preferences& prefs)
{
    switch (list) {
    case FontTableList::overview:
        return std::make_unique<TableColumnManager>(
            std::make_shared<TableColumnStorage>(Preferences::overviewTableColumns(), prefs, hiddenColumns(list)),
            /*showHeader*/ true,
            AutoSizeConfig::configurable(AutoSize::fitParentSoft, AutoSize::none, Preferences::overviewTableFit()),
            prefs);
    case FontTableList::detailStyles:
        // The pane's footer button chooses the columns: the list has no header row.
        return std::make_unique<TableColumnManager>(
            std::make_shared<TableColumnStorage>(Preferences::detailListStyleColumns(), prefs, hiddenColumns(list)),
            /*showHeader*/ false,
            AutoSizeConfig::configurable(AutoSize::fitParentForced, AutoSize::fitContent,
                                         Preferences::detailListStyleTableFit()),
            prefs);
    }
    return nullptr;
}

TableColumnManager::~TableColumnManager()
{
    if (headerMenu_)
        headerMenu_->deleteLater();
}

int TableColumnManager::sectionOf(FontTableColumn column) const
{
    if (!table_ || !table_->model())
        return -1;
    const QString identifier = toQString(rawValue(column));
    const int count = table_->header()->count();
    for (int logical = 0; logical < count; ++logical) {
        if (table_->model()->headerData(logical, Qt::Horizontal, fontTableColumnRole).toString() == identifier)
            return logical;
    }
    return -1;
}

std::optional<FontTableColumn> TableColumnManager::kindOfSection(int logicalIndex) const
{
    if (!table_ || !table_->model())
        return std::nullopt;
    const QVariant identifier = table_->model()->headerData(logicalIndex, Qt::Horizontal, fontTableColumnRole);
    if (!identifier.isValid())
        return std::nullopt;
    return fontTableColumnFromRawValue(toUtf8(identifier.toString()));
}

double TableColumnManager::minimumWidth(FontTableColumn column) const
{
    return bounds_.at(column).minWidth;
}

double TableColumnManager::maximumWidth(FontTableColumn column) const
{
    return bounds_.at(column).maxWidth;
}

TableColumnManager::Bounds TableColumnManager::boundsOf(int logicalIndex) const
{
    if (auto kind = kindOfSection(logicalIndex))
        return bounds_.at(*kind);
    // A column that is no kind keeps the width it has.
    const double width = table_ ? table_->header()->sectionSize(logicalIndex) : 0;
    return Bounds{width, width, ColumnResizing::none};
}

void TableColumnManager::install(QTreeView* table)
{
    table_ = table;
    if (!table)
        return;

    QHeaderView* header = nullptr;
    if (showHeader_) {
        auto* themed = new TableHeaderView(Qt::Horizontal, table);
        QPointer<TableColumnManager> self(this);
        themed->setMenuProvider([self](int) -> QMenu* {
            if (!self)
                return nullptr;
            if (self->headerMenu_)
                self->headerMenu_->deleteLater();
            self->headerMenu_ = self->makeMenu(self->table_);
            return self->headerMenu_;
        });
        table->setHeader(themed);
        // A header made after the table was shown stays hidden until told.
        themed->setVisible(true);
        header = themed;
        header->setSectionsMovable(true);
    } else {
        header = table->header();
        header->hide();
        header->setSectionsMovable(false);
    }
    // Columns are as wide as the layout says; no column takes up the rest.
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(1);
    connect(header, &QHeaderView::sectionResized, this, &TableColumnManager::sectionResized);
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!adjusting_)
            saveColumns();
    });
    table->viewport()->installEventFilter(this);
    viewport_ = table->viewport();

    adjusting_ = true;
    // Columns that are no kind stay in front, in their order.
    int placed = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!kindOfSection(logical))
            header->moveSection(visual, placed++);
    }
    for (const FontTableColumnDefaults& column : storage_->tableColumns()) {
        const int logical = sectionOf(column.kind);
        if (logical < 0)
            continue;
        header->moveSection(header->visualIndex(logical), placed++);
        header->setSectionHidden(logical, false);
        header->resizeSection(logical, static_cast<int>(std::lround(column.width)));
        header->setSectionHidden(logical, column.hidden);
        if (column.hidden)
            hiddenWidths_[column.kind] = std::lround(column.width);
    }
    adjusting_ = false;

    applyResizeModes();
    updateHeader();
}

void TableColumnManager::keepingWidths(const std::function<void()>& change)
{
    if (!table_) {
        change();
        return;
    }
    QHeaderView* header = table_->header();
    std::map<int, int> widths;
    for (int logical = 0; logical < header->count(); ++logical)
        if (!header->isSectionHidden(logical))
            widths[logical] = header->sectionSize(logical);
    const bool wasAdjusting = std::exchange(adjusting_, true);
    change();
    if (table_) {
        header = table_->header();
        for (const auto& [logical, width] : widths)
            if (logical < header->count() && !header->isSectionHidden(logical))
                header->resizeSection(logical, width);
        // Qt keeps a hidden section's width for when it is shown again.
        for (const auto& [kind, width] : hiddenWidths_) {
            const int logical = sectionOf(kind);
            if (logical >= 0 && header->isSectionHidden(logical))
                header->resizeSection(logical, static_cast<int>(std::lround(width)));
        }
    }
    adjusting_ = wasAdjusting;
}

void TableColumnManager::applyResizeModes()
{
    if (!table_)
        return;
    QHeaderView* header = table_->header();
    for (int logical = 0; logical < header->count(); ++logical) {
        const bool userResizable = showHeader_ && contains(boundsOf(logical).resizing, ColumnResizing::userResizing);
        header->setSectionResizeMode(logical, userResizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
}

void TableColumnManager::updateHeader()
{
    if (!table_)
        return;
    const QColor label = toQColor(Theme::current().Label);
    auto* header = qobject_cast<TableHeaderView*>(table_->header());
    if (!header)
        return;
    header->setBackgroundColor(toQColor(Theme::current().Base));
    QPalette palette = header->palette();
    palette.setColor(QPalette::ButtonText, label);
    palette.setColor(QPalette::WindowText, label);
    header->setPalette(palette);
    setHeaderImages(*header, [this](int logical) { return kindOfSection(logical); }, imageProvider_, label);
}

void TableColumnManager::setHeaderImages(TableHeaderView& header,
                                         const std::function<std::optional<FontTableColumn>(int logical)>& kindOf,
                                         const HeaderImageProvider& provider, const QColor& tint)
{
    header.clearSectionImages();
    if (!provider)
        return;
    for (int logical = 0; logical < header.count(); ++logical) {
        auto kind = kindOf(logical);
        if (!kind)
            continue;
        const std::string image = makeTableColumn(*kind).headerImage;
        if (!image.empty())
            header.setSectionImage(logical, provider(toQString(image), tint));
    }
}

QImage TableColumnManager::tintedHeaderImage(const QString& assetName, const QColor& tint)
{
    return ImageResourceCache::shared().image(ImageResource{assetName.toStdString()}, tint);
}

void TableColumnManager::setSectionWidth(int logicalIndex, double width)
{
    const bool wasAdjusting = adjusting_;
    adjusting_ = true;
    table_->header()->resizeSection(logicalIndex, static_cast<int>(std::lround(width)));
    adjusting_ = wasAdjusting;
}

void TableColumnManager::sectionResized(int logicalIndex, int, int newSize)
{
    // The manager's own widths are within bounds already, and hiding a
    // section reports it at 0 before it counts as hidden: only the user's
    // drags are held within the bounds and saved.
    if (adjusting_ || newSize == 0 || !table_ || table_->header()->isSectionHidden(logicalIndex))
        return;
    if (auto kind = kindOfSection(logicalIndex)) {
        const Bounds& bounds = bounds_.at(*kind);
        const int low = static_cast<int>(std::ceil(bounds.minWidth));
        const int high = std::max(low, static_cast<int>(std::floor(bounds.maxWidth)));
        const int clamped = std::clamp(newSize, low, high);
        if (clamped != newSize) {
            setSectionWidth(logicalIndex, clamped);
            return;
        }
    }
    saveTimer_.start();
}

void TableColumnManager::toggle(FontTableColumn column)
{
    if (!table_)
        return;
    const int logical = sectionOf(column);
    if (logical < 0) {
        Logger::error({"Could not find column", std::string(rawValue(column))});
        return;
    }
    QHeaderView* header = table_->header();
    if (!header->isSectionHidden(logical)) {
        hiddenWidths_[column] = header->sectionSize(logical);
        const bool wasAdjusting = std::exchange(adjusting_, true);
        header->setSectionHidden(logical, true);
        adjusting_ = wasAdjusting;
    } else {
        header->setSectionHidden(logical, false);
        if (contains(bounds_.at(column).resizing, ColumnResizing::autoresizing)) {
            std::vector<SharedColumn> visible;
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section) ||
                    !contains(boundsOf(section).resizing, ColumnResizing::autoresizing))
                    continue;
                visible.push_back(SharedColumn{kindOfSection(section), double(header->sectionSize(section))});
            }
            setSectionWidth(logical, sharedWidth(column, visible, header->sectionSize(logical)));
        }
    }
    saveColumns();
    reportMinSize();
    applyMode(effectiveAutoSize());
}

void TableColumnManager::applyMode(AutoSize mode)
{
    switch (mode) {
    case AutoSize::fitParentSoft:
    case AutoSize::fitParentForced: sizeToFit(); break;
    case AutoSize::fitContent: autoSizeColumns(); break;
    case AutoSize::none: break;
    }
}

QMenu* TableColumnManager::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setTitle(uiText("list.columns", "Columns", "Context menu item for table view to adjust columns."));
    if (autoSize_.isConfigurable())
        addFitItem(*menu, autoSize_.on == effectiveAutoSize(), [self = QPointer<TableColumnManager>(this)] {
            if (self)
                self->onToggleFit();
        });
    addColumnItems(
        *menu,
        [this](FontTableColumn kind) {
            const int logical = sectionOf(kind);
            return logical >= 0 && !table_->header()->isSectionHidden(logical);
        },
        [self = QPointer<TableColumnManager>(this)](FontTableColumn kind) {
            if (self)
                self->onToggleColumn(toQString(rawValue(kind)));
        });
    return menu;
}

void TableColumnManager::addFitItem(QMenu& menu, bool checked, std::function<void()> toggle)
{
    QAction* fit = menu.addAction(uiText("list.autosize", "Auto Size to Fit Window",
                                         "Context menu item for table view to auto size columns to width of window."));
    fit->setCheckable(true);
    fit->setChecked(checked);
    QObject::connect(fit, &QAction::triggered, &menu, [toggle = std::move(toggle)] { toggle(); });
    menu.addSeparator();
}

void TableColumnManager::addColumnItems(QMenu& menu, const std::function<bool(FontTableColumn)>& isShown,
                                        std::function<void(FontTableColumn)> toggle)
{
    for (FontTableColumn kind : allFontTableColumns()) {
        QAction* item = menu.addAction(toQString(columnTitle(kind)));
        item->setCheckable(true);
        item->setData(toQString(rawValue(kind)));
        item->setChecked(isShown(kind));
        QObject::connect(item, &QAction::triggered, &menu, [toggle, kind] { toggle(kind); });
    }
}

void TableColumnManager::onToggleColumn(const QVariant& representedObject)
{
    if (representedObject.typeId() != QMetaType::QString)
        return;
    if (auto kind = fontTableColumnFromRawValue(toUtf8(representedObject.toString())))
        toggle(*kind);
}

void TableColumnManager::onToggleFit()
{
    if (autoSize_.isConfigurable())
        prefs_.set(!prefs_.boolValue(*autoSize_.key), *autoSize_.key);
    if (table_) {
        QHeaderView* header = table_->header();
        for (int logical = 0; logical < header->count(); ++logical) {
            auto kind = kindOfSection(logical);
            if (!kind)
                continue;
            const FontTableColumnDefaults defaults = makeTableColumn(*kind);
            bounds_[*kind].minWidth = defaults.minWidth;
            if (!contains(defaults.resizing, ColumnResizing::autoresizing))
                setSectionWidth(logical, defaults.width);
        }
    }
    reportMinSize();
    applyMode(effectiveAutoSize());
}

std::vector<QModelIndex> TableColumnManager::rowsToMeasure(int logicalIndex) const
{
    std::vector<QModelIndex> rows;
    QAbstractItemModel* model = table_->model();
    if (!model)
        return rows;
    const auto* provider = dynamic_cast<const TableColumnContentSizeProvider*>(model);
    if (!provider)
        provider = dynamic_cast<const TableColumnContentSizeProvider*>(table_->itemDelegate());
    if (provider) {
        for (const QModelIndex& index : provider->indexesToMeasure(logicalIndex))
            rows.push_back(index.siblingAtColumn(logicalIndex));
        return rows;
    }
    // Without a provider every row the table shows.
    for (QModelIndex index = model->index(0, 0, table_->rootIndex()); index.isValid(); index = table_->indexBelow(index))
        rows.push_back(index.siblingAtColumn(logicalIndex));
    return rows;
}

void TableColumnManager::autoSizeColumns()
{
    if (!table_)
        return;
    QHeaderView* header = table_->header();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        auto kind = kindOfSection(logical);
        if (header->isSectionHidden(logical) || !kind)
            continue;
        Bounds& bounds = bounds_.at(*kind);
        const std::vector<QModelIndex> rows = rowsToMeasure(logical);
        const ContentFit fit = fitToContent(bounds.minWidth, bounds.maxWidth, static_cast<int>(rows.size()),
                                            [&](int row) -> std::optional<double> {
                                                const QModelIndex& index = rows[static_cast<std::size_t>(row)];
                                                if (!index.isValid())
                                                    return std::nullopt;
                                                const QSize size = table_->sizeHintForIndex(index);
                                                if (!size.isValid())
                                                    return std::nullopt;
                                                return size.width();
                                            });
        // The user can widen the column but not narrow it below its content.
        bounds.minWidth = fit.width;
        setSectionWidth(logical, fit.width);
    }
    sizeToFit();
    reportMinSize();
}

void TableColumnManager::sizeToFit()
{
    if (!table_)
        return;
    fitSections(
        *table_->header(), table_->viewport()->width(),
        [this](int logical) {
            const Bounds bounds = boundsOf(logical);
            return FitColumn{double(table_->header()->sectionSize(logical)), bounds.minWidth, bounds.maxWidth,
                             !table_->header()->isSectionHidden(logical),
                             contains(bounds.resizing, ColumnResizing::autoresizing)};
        },
        [this](int logical, int size) { setSectionWidth(logical, double(size)); });
}

void TableColumnManager::fitSections(const QHeaderView& header, int available,
                                     const std::function<FitColumn(int logical)>& columnOf,
                                     const std::function<void(int logical, int size)>& resize)
{
    std::vector<int> sections;
    std::vector<FitColumn> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        sections.push_back(logical);
        columns.push_back(columnOf(logical));
    }
    const std::vector<double> widths = sizeColumnsToFit(columns, available);
    // Sections are whole pixels: rounding the running edge instead of each
    // width keeps the total what the fit asked for.
    double edge = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (!columns[i].visible)
            continue;
        const long start = std::lround(edge);
        edge += widths[i];
        const long size = std::lround(edge) - start;
        if (size != std::lround(columns[i].width))
            resize(sections[i], static_cast<int>(size));
    }
}

double TableColumnManager::contentWidth() const
{
    if (!table_)
        return 0;
    QHeaderView* header = table_->header();
    std::vector<ContentColumn> columns;
    std::optional<double> margin;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const bool visible = !header->isSectionHidden(logical);
        if (visible && !margin)
            margin = header->sectionPosition(logical);
        const Bounds bounds = boundsOf(logical);
        columns.push_back(ContentColumn{visible, contains(bounds.resizing, ColumnResizing::autoresizing),
                                        bounds.minWidth, double(header->sectionSize(logical))});
    }
    // Qt's table has no spacing between columns.
    return glyphora::contentWidth(columns, 0, margin.value_or(0));
}

void TableColumnManager::reportMinSize()
{
    if (onMinSizeChanged)
        onMinSizeChanged(contentWidth());
}

void TableColumnManager::saveColumns()
{
    saveTimer_.stop();
    if (!table_)
        return;
    QHeaderView* header = table_->header();
    std::vector<TableColumnStorage::TableColumnState> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        auto kind = kindOfSection(logical);
        if (!kind)
            continue;
        const bool hidden = header->isSectionHidden(logical);
        // Qt reports 0 for a hidden section and keeps its width to itself;
        // the layout keeps the width the column had when it was shown.
        double width = header->sectionSize(logical);
        if (hidden) {
            auto stored = hiddenWidths_.find(*kind);
            width = stored != hiddenWidths_.end() ? stored->second : makeTableColumn(*kind).width;
        }
        columns.push_back({std::string(rawValue(*kind)), width, hidden});
    }
    storage_->save(columns);
}

bool TableColumnManager::eventFilter(QObject* watched, QEvent* event)
{
    // Compared as objects: the table may be part way through its teardown.
    // Only a new width moves the columns: the height changes when a
    // horizontal scroll bar comes or goes, as after the user widens a column.
    if (!table_.isNull() && watched == viewport_.data() && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->size().width() != static_cast<QResizeEvent*>(event)->oldSize().width() &&
        autoresizesColumns(effectiveAutoSize()))
        sizeToFit();
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
