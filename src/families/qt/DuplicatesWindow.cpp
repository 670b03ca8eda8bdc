#include "families/qt/DuplicatesWindow.h"

#include "families/qt/DuplicateHandler.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "families/qt/DuplicateTableModel.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "foundation/Progression.h"
#include "foundation/TextHelpers.h"
#include "base/defaults/UserDefaults.h"
#include "platform/facilities/desktop/ItemRevealing.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/base/qt/ContainerView.h"
#include "ui/alerts/qt/MessageViewController.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/tables/qt/TableView.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowFrameStore.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace glyphora {

namespace {

constexpr int contentWidth = 700;
constexpr int contentHeight = 600;
constexpr QMargins duplicateTableMargins(32, 0, 32, 16);
// The widths of the location column: at least, and at most as fitted.
constexpr int duplicateFlexibleMinimum = 100;
constexpr int duplicateManufacturerMaximum = 160;
// The kind, maker and version columns may shrink to this for short texts.
constexpr int duplicateNarrowMinimum = 40;
constexpr int duplicateKindMaximum = 130;
constexpr int duplicateVersionMaximum = 74;
constexpr int duplicateLocationMaximum = 200;

QString escapedMenuTitle(const std::string& title)
{
    // Names from font files: no "&" taken as a shortcut mark.
    return QString::fromStdString(title).replace('&', QStringLiteral("&&"));
}

std::string searchingTitle()
{
    return glyphora::tr("duplicates.searching.title", "Pim is searching for duplicates",
                        "Message when searching for duplicates");
}

// One a line in the translation; empty lines dropped, each trimmed.
std::vector<std::string> searchingMessages()
{
    return multiLocalized(
        glyphora::tr("duplicates.searching.messages",
                     "Comparing fonts...\nInspecting copies...\nDiscarding imitations...\nReproducing replicas...",
                     "Messages while searching for duplicates, one a line"),
        "\n");
}

} // namespace

DuplicatesWindow::DuplicatesWindow(DuplicateWindowState::Services services, std::shared_ptr<DuplicateHandler> handler,
                                   std::shared_ptr<ItemRevealing> revealer, std::function<void()> onClose,
                                   std::shared_ptr<TimedQueue> messageQueue, RandomMessageProvider::Shuffle shuffle)
    : handler_(std::move(handler)), revealer_(std::move(revealer)), onClose_(std::move(onClose)),
      message_(std::make_unique<MessageViewController>(std::move(messageQueue), std::move(shuffle)))
{
    services.handler = handler_;
    // Results come back on the main runner and then wait for the panel.
    services.main = [main = services.main, self = QPointer<DuplicatesWindow>(this)](std::function<void()> work) {
        auto gated = [self, work = std::move(work)]() mutable {
            if (self)
                self->afterReveal(std::move(work));
        };
        if (main)
            main(std::move(gated));
        else
            gated();
    };
    state_ = std::make_unique<DuplicateWindowState>(std::move(services));
    setObjectName(QString::fromLatin1(frameAutosaveName));
    setWindowTitle(uiText("window.duplicates.title", "Duplicates",
                          "Window title for duplicates panel, shown in Window menu"));
    build();
    closeOnEscape(*this);
    state_->onChange = [this] { showState(); };
    state_->onSelectionChange = [this](const std::vector<std::string>& ids) {
        model_->selectionChanged(ids);
        updateSelectedCount();
    };
    updateControls();
}

DuplicatesWindow::~DuplicatesWindow()
{
    state_->onChange = nullptr;
    state_->onSelectionChange = nullptr;
}

void DuplicatesWindow::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("duplicatesToolbar"));
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* switcher = new QWidget(toolbar_);
    switcher->setObjectName(QStringLiteral("duplicatePrecisionSwitcher"));
    auto* switcherLayout = new QHBoxLayout(switcher);
    switcherLayout->setContentsMargins(4, 0, 0, 0);
    switcherLayout->setSpacing(0);
    auto* group = new QButtonGroup(this);
    auto segment = [&](QToolButton*& button, const QString& title, int id) {
        button = new QToolButton(switcher);
        button->setText(title);
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button, id);
        switcherLayout->addWidget(button);
    };
    segment(allButton_, uiText("duplicates.switcher.all", "All", "View all duplicates"), 0);
    segment(exactButton_, uiText("duplicates.switcher.exact", "Exact", "View exact duplicates only"), 1);
    allButton_->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this, [this](int id) {
        if ((id == 1) != state_->isExact())
            state_->setExact(id == 1);
    });
    toolbar_->addWidget(switcher);
    auto* space = new QWidget(toolbar_);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolbar_->addWidget(space);
    totalLabel_ = new QLabel(uiText("duplicates.empty.title", "No duplicates found", "Message when no duplicates are found"),
                             toolbar_);
    totalLabel_->setObjectName(QStringLiteral("duplicateCountLabel"));
    totalLabel_->setTextFormat(Qt::PlainText);
    totalLabel_->setAlignment((QApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight) |
                              Qt::AlignVCenter);
    totalLabel_->setContentsMargins(0, 0, 6, 0);
    toolbar_->addWidget(totalLabel_);
    layout->addWidget(toolbar_);

    model_ = new DuplicateTableModel(*state_, this);
    table_ = new TableView(this);
    table_->setModel(model_);
    table_->setItemDelegate(new DuplicateCellDelegate(table_));
    table_->horizontalHeader()->hide();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(DuplicateTableModel::copyRowHeight);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setMinimumHeight(300);
    table_->setFrameShape(QFrame::NoFrame);
    // The rows keep clear of the window's sides, with room under the last.
    table_->setContentMargins(duplicateTableMargins);
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(18);
    // The file name takes what the others leave; the others are as wide as
    // their texts (fitColumns()); the user may widen the maker and the location.
    const std::pair<int, QHeaderView::ResizeMode> columns[] = {
        {26, QHeaderView::Fixed},  {200, QHeaderView::Stretch}, {duplicateKindMaximum, QHeaderView::Fixed},
        {duplicateManufacturerMaximum, QHeaderView::Interactive}, {duplicateVersionMaximum, QHeaderView::Fixed},
        {duplicateFlexibleMinimum, QHeaderView::Interactive}};
    for (int i = 0; i < DuplicateTableModel::columnCount_; ++i) {
        header->setSectionResizeMode(i, columns[i].second);
        header->resizeSection(i, columns[i].first);
    }
    // A column the user sized keeps that width.
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (!fittingColumns_ && column != DuplicateTableModel::filenameColumn)
            userSizedColumns_.insert(column);
    });
    table_->viewport()->installEventFilter(this);
    table_->installEventFilter(this);
    // The table outlines the row while its menu is open.
    table_->setMenuProvider([this](int row, const QPoint&) -> QMenu* {
        auto menu = makeContextMenu(row);
        return menu && !menu->isEmpty() ? menu.release() : nullptr;
    });
    layout->addWidget(table_, 1);

    actionBar_ = new QWidget(this);
    actionBar_->setObjectName(QStringLiteral("duplicatesActionBar"));
    auto* bar = new QHBoxLayout(actionBar_);
    bar->setContentsMargins(19, 12, 19, 12);
    bar->setSpacing(16);
    selectButton_ = new QPushButton(uiText("duplicates.select", "Select Duplicates", "Batch Select button text") +
                                        QStringLiteral(" \u25BE"),
                                    actionBar_);
    connect(selectButton_, &QPushButton::pressed, this, [this] {
        auto menu = makeAutoSelectMenu();
        menu->exec(selectButton_->mapToGlobal(QPoint(0, selectButton_->height())));
        selectButton_->setDown(false);
    });
    settingsButton_ = new QPushButton(uiText("duplicates.settings", "Settings", "Duplicates settings button text") +
                                          QStringLiteral(" \u25BE"),
                                      actionBar_);
    connect(settingsButton_, &QPushButton::pressed, this, [this] {
        auto menu = makeSettingsMenu();
        menu->exec(settingsButton_->mapToGlobal(QPoint(0, settingsButton_->height())));
        settingsButton_->setDown(false);
    });
    selectedLabel_ = new QLabel(actionBar_);
    selectedLabel_->setTextFormat(Qt::RichText);
    removeButton_ = new QPushButton(uiText("duplicates.remove", "Remove", "Remove duplicates button text"), actionBar_);
    removeButton_->setIcon(QIcon::fromTheme(QStringLiteral("user-trash")));
    connect(removeButton_, &QPushButton::clicked, this, [this] { askRemoval(); });
    bar->addWidget(selectButton_);
    bar->addWidget(settingsButton_);
    bar->addStretch(1);
    bar->addWidget(selectedLabel_);
    bar->addWidget(removeButton_);
    layout->addWidget(actionBar_);

    resize(contentWidth, contentHeight);
    applyTheme();
}

QWidget* DuplicatesWindow::messagePanel() const
{
    return message_->view();
}

QLabel* DuplicatesWindow::messageTitle() const
{
    return message_->titleField();
}

QLabel* DuplicatesWindow::messageText() const
{
    return message_->messageField();
}

PathControl* DuplicatesWindow::pathControl() const
{
    return static_cast<PathControl*>(pathControl_.data());
}

ConfirmViewController* DuplicatesWindow::confirmation() const
{
    return static_cast<ConfirmViewController*>(confirmation_.data());
}

void DuplicatesWindow::show()
{
    if (!frame_)
        frame_ = new FrameAutosave(
            *this, []() -> UserDefaults& { return *Preferences::shared().storage(); }, frameAutosaveName);
    frame_->place();
    QWidget::show();
    raise();
    activateWindow();
}

void DuplicatesWindow::reload()
{
    state_->reload();
}

void DuplicatesWindow::applyTheme()
{
    const Theme& theme = Theme::current();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(theme.Base));
    palette.setColor(QPalette::Base, toQColor(theme.Base));
    palette.setColor(QPalette::AlternateBase, toQColor(theme.Base));
    palette.setColor(QPalette::WindowText, toQColor(theme.Title));
    palette.setColor(QPalette::Text, toQColor(theme.Title));
    palette.setColor(QPalette::Button, toQColor(theme.Base));
    for (auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, toQColor(theme.Action));
    setPalette(palette);
    setAutoFillBackground(true);
    table_->setPalette(palette);
    // The line between the table and the bar. First: a style sheet brings
    // back the palettes its widgets had when it was first set, so the bar's
    // labels take theirs after it.
    actionBar_->setStyleSheet(QStringLiteral("#duplicatesActionBar { border-top: 1px solid %1; }")
                                  .arg(toQColor(theme.Interface).name()));
    QPalette secondary = palette;
    secondary.setColor(QPalette::WindowText, toQColor(theme.Label));
    message_->applyTheme();
    selectedLabel_->setPalette(secondary);
    totalLabel_->setPalette(secondary);
    QPalette remove = palette;
    for (auto group : {QPalette::Active, QPalette::Inactive})
        remove.setColor(group, QPalette::ButtonText, toQColor(theme.Secondary));
    removeButton_->setPalette(remove);
    table_->viewport()->update();
}

void DuplicatesWindow::afterReveal(std::function<void()> work)
{
    QPointer<DuplicatesWindow> self(this);
    searchReveal_.addCallback([self, work = std::move(work)](const std::monostate&) {
        if (!self)
            return;
        self->deliveringResult_ = true;
        work();
        if (self)
            self->deliveringResult_ = false;
    });
}

void DuplicatesWindow::showState()
{
    using Phase = DuplicateWindowState::Phase;
    if (state_->phase() == Phase::searching) {
        // The table keeps the previous rows under the panel, the toolbar its count.
        searchProgress_ = Progression::make(100);
        searchReveal_ = message_->show(searchingTitle(), searchingMessages(), *this, table_, searchProgress_);
    } else if (deliveringResult_) {
        showSearchResult();
    }
    updateControls();
}

void DuplicatesWindow::showSearchResult()
{
    using Phase = DuplicateWindowState::Phase;
    resultShown_ = true;
    model_->refresh();
    layOutRows();
    fitColumns();
    // A search the library's change brought keeps the user's place.
    if (!state_->followsLibraryChange())
        table_->scrollToTop();
    // The copies that would go: each group keeps one.
    const std::size_t total = state_->duplicateCount();
    totalLabel_->setText((total == 1 ? uiText("duplicates.total.one", "1 duplicate found", "One copy beyond the one kept of its font")
                                     : uiText("duplicates.total", "%d duplicates found",
                                              "Number of copies beyond the one kept of each font (not 1), numeric parameter"))
                             .replace(QStringLiteral("%d"), QLocale().toString(qulonglong(total))));
    searchProgress_.reset();
    switch (state_->phase()) {
    case Phase::searching: break;
    case Phase::results: message_->hide(false); break;
    case Phase::failed:
        message_->show(glyphora::tr("duplicates.load.error", "Could not search for duplicates",
                                    "Message when the search for duplicates failed"),
                       {}, *this, table_);
        break;
    case Phase::empty: {
        const std::string text =
            state_->importsDuplicates()
                ? glyphora::tr("duplicates.empty.message",
                               "Glyphora will continue to import newly found duplicates.\nYou can prevent this in "
                               "Settings.",
                               "Message when no duplicates are found")
                : glyphora::tr("duplicates.empty.message.prevent",
                               "Glyphora will prevent importing new duplicates.\nYou can change this in Settings.",
                               "Message when no duplicates are found, and Glyphora will prevent new duplicates");
        message_->show(
            glyphora::tr("duplicates.empty.title", "No duplicates found", "Message when no duplicates are found"),
            {text}, *this, table_);
        break;
    }
    }
}

void DuplicatesWindow::layOutRows()
{
    table_->clearSpans();
    // Every row's height anew: a row that held a group before a removal may
    // hold a copy now.
    for (int row = 0; row < model_->rowCount(); ++row) {
        const bool group = state_->rows()[static_cast<std::size_t>(row)].isGroup();
        if (group)
            table_->setSpan(row, 0, 1, DuplicateTableModel::columnCount_);
        table_->setRowHeight(row, group ? DuplicateTableModel::groupRowHeight : DuplicateTableModel::copyRowHeight);
    }
}

void DuplicatesWindow::fitColumns()
{
    // The kind, maker, version and location columns no wider than their
    // longest texts need, within bounds, so that file names, cut in the
    // middle when they do not fit, keep the room the others do not use.
    const QFontMetrics metrics(table_->font());
    struct Fit {
        int column;
        int minimum;
        int maximum;
        int extra; // the icon of a location
        int width;
    };
    Fit fits[] = {
        {DuplicateTableModel::kindColumn, duplicateNarrowMinimum, duplicateKindMaximum, 0, duplicateNarrowMinimum},
        {DuplicateTableModel::manufacturerColumn, duplicateNarrowMinimum, duplicateManufacturerMaximum, 0,
         duplicateNarrowMinimum},
        {DuplicateTableModel::versionColumn, duplicateNarrowMinimum, duplicateVersionMaximum, 0, duplicateNarrowMinimum},
        {DuplicateTableModel::locationColumn, duplicateFlexibleMinimum, duplicateLocationMaximum,
         DuplicateCellDelegate::iconSide + 4, duplicateFlexibleMinimum},
    };
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (state_->rows()[static_cast<std::size_t>(row)].isGroup())
            continue;
        for (Fit& fit : fits) {
            // The cell's text, its 2 points on either side, and a little air.
            const int needed =
                metrics.horizontalAdvance(model_->index(row, fit.column).data().toString()) + fit.extra + 2 * 2 + 8;
            fit.width = std::max(fit.width, needed);
        }
    }
    // Nothing to measure: the columns stay as they are.
    if (std::all_of(state_->rows().begin(), state_->rows().end(), [](const DuplicateRow& row) { return row.isGroup(); }))
        return;
    QHeaderView* header = table_->horizontalHeader();
    fittingColumns_ = true;
    for (const Fit& fit : fits)
        if (!userSizedColumns_.contains(fit.column))
            header->resizeSection(fit.column, std::clamp(fit.width, fit.minimum, fit.maximum));
    fittingColumns_ = false;
}

void DuplicatesWindow::updateControls()
{
    selectButton_->setEnabled(!state_->isRemoving());
    updateSelectedCount();
    layout()->activate();
}

void DuplicatesWindow::updateSelectedCount()
{
    const std::size_t count = state_->selection().size();
    removeButton_->setEnabled(count > 0 && !state_->isRemoving() &&
                              state_->phase() != DuplicateWindowState::Phase::searching);
    // Until the first search has shown its copies there is nothing to count.
    if (!resultShown_) {
        selectedLabel_->setText(uiText("duplicates.selected.none", "No files selected for removal",
                                       "Selection label of the duplicates window before its first search ends")
                                    .toHtmlEscaped());
        return;
    }
    const QString quantity =
        (count == 1 ? uiText("duplicates.selected.quantity.one", "1 font", "One selected duplicate for removal")
                    : uiText("duplicates.selected.quantity", "%d fonts",
                             "Number of selected duplicates for removal (not 1), numeric parameter"))
            .replace(QStringLiteral("%d"), QLocale().toString(qulonglong(count)));
    const QString text = uiText("duplicates.selected", "%@ selected for removal",
                                "Number of selected fonts, uses duplicates.selected.quantity");
    const qsizetype at = text.indexOf(QStringLiteral("%@"));
    // Our own texts, escaped all the same: the quantity in bold.
    selectedLabel_->setText(at < 0 ? text.toHtmlEscaped()
                                   : text.left(at).toHtmlEscaped() + QStringLiteral("<b>") +
                                         quantity.toHtmlEscaped() + QStringLiteral("</b>") +
                                         text.mid(at + 2).toHtmlEscaped());
}

void DuplicatesWindow::fillMenu(QMenu& menu, const DuplicateMenu& items)
{
    for (const auto& item : items) {
        switch (item.kind) {
        case DuplicateMenuItem::Kind::separator: menu.addSeparator(); break;
        case DuplicateMenuItem::Kind::header: {
            QAction* header = menu.addAction(escapedMenuTitle(item.title));
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
            header->setEnabled(false);
            break;
        }
        case DuplicateMenuItem::Kind::submenu: {
            QMenu* sub = menu.addMenu(escapedMenuTitle(item.title));
            sub->setToolTipsVisible(true);
            sub->setEnabled(item.enabled);
            fillMenu(*sub, item.children);
            break;
        }
        case DuplicateMenuItem::Kind::action: {
            QAction* action = menu.addAction(escapedMenuTitle(item.title));
            action->setToolTip(QString::fromStdString(item.toolTip));
            action->setEnabled(item.enabled);
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(*item.checked);
            }
            connect(action, &QAction::triggered, this, [this, item] { state_->perform(item); });
            break;
        }
        }
    }
}

std::unique_ptr<QMenu> DuplicatesWindow::makeAutoSelectMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->setToolTipsVisible(true);
    fillMenu(*menu, state_->autoSelectMenu());
    return menu;
}

std::unique_ptr<QMenu> DuplicatesWindow::makeSettingsMenu()
{
    auto menu = std::make_unique<QMenu>();
    fillMenu(*menu, state_->settingsMenu());
    return menu;
}

std::unique_ptr<QMenu> DuplicatesWindow::makeContextMenu(int row)
{
    auto menu = std::make_unique<QMenu>();
    if (row < 0)
        return menu;
    DuplicateMenu items = state_->contextMenu(static_cast<std::size_t>(row));
    const DuplicateRow* clicked =
        static_cast<std::size_t>(row) < state_->rows().size() ? &state_->rows()[static_cast<std::size_t>(row)] : nullptr;
    if (items.empty() || !clicked || clicked->isGroup() || !handler_) {
        fillMenu(*menu, items);
        return menu;
    }
    // A copy: its title, the handler's info submenu, the selection row and
    // the handler's pathname rows.
    const std::optional<ManagedFont> font = state_->storedFont(clicked->id);
    if (!font)
        return menu;
    fillMenu(*menu, DuplicateMenu(items.begin(), items.begin() + 2));
    if (QMenu* info = handler_->infoMenu(*font, menu.get())) {
        info->setTitle(uiText("duplicate.context.info", "Info", "Context menu info submenu title"));
        menu->addMenu(info);
        menu->addSeparator();
    }
    fillMenu(*menu, DuplicateMenu(items.begin() + 2, items.end()));
    menu->addActions(handler_->pathnameItems(*font, menu.get()));
    return menu;
}

void DuplicatesWindow::clickCheck(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= state_->rows().size())
        return;
    const DuplicateRow& clicked = state_->rows()[static_cast<std::size_t>(row)];
    if (clicked.isGroup())
        return;
    table_->setCurrentIndex(model_->index(row, DuplicateTableModel::filenameColumn));
    if (state_->isSelected(clicked.id)) {
        state_->deselect(clicked.id);
        return;
    }
    const std::string id = clicked.id;
    const bool canTrash = clicked.info.canTrash;
    if (!state_->select(id) || canTrash)
        return;
    auto* note = new QLabel(uiText("duplicates.protected",
                                   "Protected system fonts cannot be moved to Trash. This font will only be removed "
                                   "from Glyphora.",
                                   "Message shown when a system font duplicate is marked for removal"));
    note->setObjectName(QStringLiteral("duplicatesProtectedNote"));
    note->setTextFormat(Qt::PlainText);
    note->setWordWrap(true);
    note->setFixedWidth(200);
    auto* container = new PopoverView(toQColor(Theme::current().PopoverBase));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(16, 13, 16, 16);
    layout->addWidget(note);
    const QRect cell = table_->visualRect(model_->index(row, DuplicateTableModel::selectionColumn));
    showPopover(container, *table_->viewport(), QRect(cell.center().x(), cell.bottom(), 1, 1), false);
}

void DuplicatesWindow::toggleRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= state_->rows().size())
        return;
    const DuplicateRow& clicked = state_->rows()[static_cast<std::size_t>(row)];
    if (clicked.isGroup()) {
        if (!state_->isRemoving())
            state_->autoSelect(DuplicateSelector::Automatic{}, clicked.groupKey);
    } else {
        state_->toggle(clicked.id);
    }
}

void DuplicatesWindow::deselectRow(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= state_->rows().size())
        return;
    const DuplicateRow& clicked = state_->rows()[static_cast<std::size_t>(row)];
    if (clicked.isGroup())
        state_->deselectGroup(clicked.groupKey);
    else
        state_->deselect(clicked.id);
}

std::unique_ptr<QMenu> DuplicatesWindow::makePathMenu(const std::string& path)
{
    auto menu = std::make_unique<QMenu>();
    const QFileInfo info(QString::fromStdString(path));
    QAction* title = menu->addAction(escapedMenuTitle(std::filesystem::path(path).filename().string()));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setEnabled(false);
    menu->addSeparator();
    // Shown for folders and for paths that no longer exist.
    if (!(info.exists() && !info.isDir()) && !state_->isRemoving()) {
        QAction* select = menu->addAction(uiText("duplicates.path.autoselect", "Auto Select Duplicates in this Folder",
                                                 "Menu item to auto select duplicates for removal that are inside a "
                                                 "particular folder"));
        connect(select, &QAction::triggered, this,
                [this, path] { state_->autoSelect(DuplicateSelector::Path{path}, std::nullopt); });
    }
    QAction* reveal = menu->addAction(uiText("showInFinder", "Show in File Manager",
                                             "Show file(s) in the desktop's file manager"));
    reveal->setEnabled(info.exists() && revealer_ != nullptr);
    connect(reveal, &QAction::triggered, this, [this, path] {
        if (revealer_)
            revealer_->showItems({std::filesystem::path(path)});
    });
    return menu;
}

void DuplicatesWindow::showPathPopover(int row, bool relative, bool focusPath)
{
    if (row < 0 || static_cast<std::size_t>(row) >= state_->rows().size())
        return;
    const DuplicateRow& clicked = state_->rows()[static_cast<std::size_t>(row)];
    if (clicked.isGroup() || clicked.info.path.empty())
        return;
    auto* container = new PopoverView(toQColor(Theme::current().PopoverBase));
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* control = new PathControl(clicked.info.path, relative ? clicked.info.sourcePath : std::nullopt, revealer_,
                                    container);
    control->setMinimumWidth(300);
    control->setMaximumWidth(900);
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(control, &QWidget::customContextMenuRequested, this, [this, control](const QPoint& at) {
        const auto path = control->pathAt(at);
        if (!path)
            return;
        // A folder's component carries the folder; the rule wants it with its slash.
        std::string target = *path;
        if (QFileInfo(QString::fromStdString(target)).isDir() && !target.ends_with('/'))
            target += '/';
        auto menu = makePathMenu(target);
        menu->exec(control->mapToGlobal(at));
    });
    layout->addWidget(control);
    pathControl_ = control;
    const QModelIndex location = model_->index(row, DuplicateTableModel::locationColumn);
    if (focusPath)
        table_->scrollTo(location);
    showPopover(container, *table_->viewport(), table_->visualRect(location), true);
    if (focusPath) {
        control->setCurrentIndex(static_cast<int>(control->buttons().size()) - 1);
        control->setFocus(Qt::PopupFocusReason);
    }
}

void DuplicatesWindow::showPopover(QWidget* content, QWidget& anchor, const QRect& rect, bool beside)
{
    popover_ = std::make_unique<PopoverController>(content);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    popover_->show(anchor, rect, beside ? (rightToLeft ? PopoverEdge::left : PopoverEdge::right) : PopoverEdge::bottom);
}

void DuplicatesWindow::askRemoval()
{
    if (state_->selection().empty() || state_->isRemoving())
        return;
    auto* confirm = new ConfirmViewController;
    confirm->message = uiText("duplicates.remove.confirm",
                              "Do you want to move the font files to Trash or do you want to remove them from your "
                              "Glyphora library only?",
                              "Choose removal of duplicates");
    confirm->confirmMessage = uiText("duplicates.remove.confirm.trash", "Move to Trash", "Confirm moving duplicates to Trash");
    confirm->cancelMessage =
        uiText("duplicates.remove.confirm.remove", "Remove from Library", "Confirm removing duplicates from app");
    confirm->highlightedConfirmStyle = false;
    // Both answers take the copies away: Return chooses neither.
    confirm->destructiveConfirm = true;
    confirm->destructiveCancel = true;
    QWidget* view = confirm->view();
    confirm->setParent(view);
    if (auto refusal = state_->trashRefusal()) {
        confirm->confirmButton()->setEnabled(false);
        confirm->confirmButton()->setToolTip(QString::fromStdString(*refusal));
    }
    popover_ = std::make_unique<PopoverController>(view);
    PopoverController* shown = popover_.get();
    confirmation_ = confirm;
    confirm->onConfirm = [this, shown](bool toTrash) {
        if (popover_.get() != shown)
            return;
        shown->close();
        confirmation_ = nullptr;
        state_->removeSelected(toTrash);
    };
    popover_->show(*removeButton_);
}

bool DuplicatesWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == table_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton)
                return QWidget::eventFilter(watched, event);
            const QModelIndex index = table_->indexAt(mouse->position().toPoint());
            if (!index.isValid() || index.data(DuplicateTableModel::isGroupRole).toBool())
                return QWidget::eventFilter(watched, event);
            const Qt::KeyboardModifiers modifiers = mouse->modifiers();
            if (modifiers.testFlag(Qt::ControlModifier)) {
                table_->setCurrentIndex(index);
                toggleRow(index.row());
                return true;
            }
            if (index.column() == DuplicateTableModel::selectionColumn) {
                clickCheck(index.row());
                return true;
            }
            if (index.column() == DuplicateTableModel::locationColumn) {
                // Only the icon and the text open the path, not the blank rest of the cell.
                const QRect hit = DuplicateCellDelegate::locationHitArea(
                    table_->visualRect(index), index.data(Qt::DisplayRole).toString(), table_->fontMetrics());
                if (hit.contains(mouse->position().toPoint()))
                    showPathPopover(index.row(), modifiers.testFlag(Qt::AltModifier));
            }
            else if (index.column() == DuplicateTableModel::filenameColumn && modifiers.testFlag(Qt::AltModifier))
                showPathPopover(index.row(), false);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex index = table_->indexAt(mouse->position().toPoint());
            if (index.isValid() && index.column() != DuplicateTableModel::selectionColumn)
                toggleRow(index.row());
            return true;
        }
    } else if (watched == table_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = table_->currentIndex().isValid() ? table_->currentIndex().row() : -1;
        if (row >= 0 && key->key() == Qt::Key_Return) {
            toggleRow(row);
            return true;
        }
        if (row >= 0 && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            deselectRow(row);
            return true;
        }
        if (row >= 0 && key->key() == Qt::Key_L && key->modifiers() == Qt::ControlModifier) {
            showPathPopover(row, false, true);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DuplicatesWindow::closeEvent(QCloseEvent* event)
{
    popover_.reset();
    QWidget::closeEvent(event);
    if (onClose_)
        onClose_();
}

DuplicateFinder::WindowFactory duplicatesWindowFactory(std::function<DuplicateWindowState::Services()> services,
                                                       std::shared_ptr<DuplicateHandler> handler,
                                                       std::shared_ptr<ItemRevealing> revealer)
{
    return [services, handler, revealer](DuplicateFinder& finder) -> std::shared_ptr<DuplicatesWindowing> {
        DuplicateFinder* opener = &finder;
        auto* view = new DuplicatesWindow(services(), handler, revealer, [opener] { opener->windowDidClose(); });
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        // Let go on a later turn: the window may be closing right now.
        return std::shared_ptr<DuplicatesWindow>(view, [](DuplicatesWindow* shown) { shown->deleteLater(); });
    };
}

} // namespace glyphora
