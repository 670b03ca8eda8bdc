#include "families/qt/FamilyEditorView.h"

#include "ui/theme/ImageResource.h"
#include "ui/theme/qt/ImageResourceCache.h"

#include "activation/ActionQueue.h"
#include "ui/frames/qt/WindowHelpers.h"
#include "families/qt/FamilyTableDelegate.h"
#include "families/qt/FamilyTableModel.h"
#include "fileops/FontDelegate.h"
#include "foundation/Localization.h"
#include "foundation/Preferences.h"
#include "foundation/TextBounds.h"
#include "base/defaults/UserDefaults.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/menus/qt/MenuEntryRenderer.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/ConfirmViewController.h"
#include "ui/controls/qt/PathControl.h"
#include "ui/alerts/qt/PopupFrame.h"
#include "ui/alerts/qt/PopoverController.h"
#include "ui/alerts/qt/PopoverView.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowFrameStore.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace glyphora {

namespace {

using Workflow = FamilyEditorState::Workflow;
using Phase = FamilyEditorState::Phase;

constexpr int windowSide = 540;
constexpr QMargins familyTableMargins(32, 0, 32, 16);
constexpr int sourceIconSide = 14;
// The checkbox's share of the style cell, from its leading edge.
constexpr int checkboxWidth = 22;
// The path popup's width bounds.
constexpr int pathMinWidth = 300;
constexpr int pathMaxWidth = 900;

int workflowIndex(Workflow workflow)
{
    return static_cast<int>(workflow);
}

// Clicks on the table's rows go to the editor with their Shift state; the
// view's own selection plays no part.
class RowClickFilter final : public QObject {
public:
    RowClickFilter(QAbstractItemView& table, FamilyEditorView& editor) : QObject(&table), table_(table), editor_(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return QObject::eventFilter(watched, event);
        const QPoint at = mouse->position().toPoint();
        const QModelIndex index = table_.indexAt(at);
        if (event->type() == QEvent::MouseButtonDblClick) {
            editor_.doubleClickRow(index.isValid() ? index.row() : -1);
            return true;
        }
        table_.setFocus(Qt::MouseFocusReason);
        if (index.isValid())
            editor_.pressCell(index, at, mouse->modifiers().testFlag(Qt::ShiftModifier),
                              mouse->modifiers().testFlag(Qt::AltModifier));
        return true;
    }

private:
    QAbstractItemView& table_;
    FamilyEditorView& editor_;
};

// Return activates the chosen row as a click would, with Shift as a
// Shift-click (ticking the range from the previous click); Delete (or
// Backspace) reverts an applied suggestion, or unticks the family or the font.
class RowKeyFilter final : public QObject {
public:
    explicit RowKeyFilter(FamilyEditorView& editor) : QObject(&editor), editor_(editor) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int row = editor_.selectedRow();
        if (row < 0)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (modifiers != Qt::NoModifier && !(isReturn && modifiers == Qt::ShiftModifier))
            return QObject::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            editor_.clickRow(row, modifiers == Qt::ShiftModifier);
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            editor_.revertOrDeselect(row);
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    FamilyEditorView& editor_;
};

// The name field taking the focus lets go of the table's row selection: the
// keys then act on the name, not on a row.
class FieldFocusFilter final : public QObject {
public:
    FieldFocusFilter(QLineEdit& field, QAbstractItemView& table) : QObject(&field), table_(table) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && table_.selectionModel())
            table_.selectionModel()->clearSelection();
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView& table_;
};

QString countText(Workflow workflow, std::size_t count)
{
    const QString number = QString::number(count);
    const bool one = count == 1;
    switch (workflow) {
    case Workflow::manual:
        return (one ? uiText("families.total.one", "1 family", "Family editor count of one family")
                    : uiText("families.total", "%d families", "Family editor count of families"))
            .replace("%d", number);
    case Workflow::suggested:
        return (one ? uiText("families.total.suggested.one", "1 suggestion", "Family editor count of one suggestion")
                    : uiText("families.total.suggested", "%d suggestions", "Family editor count of suggestions"))
            .replace("%d", number);
    case Workflow::custom:
        return (one ? uiText("families.total.custom.one", "1 modified family",
                             "Family editor count of one modified family")
                    : uiText("families.total.custom", "%d modified families",
                             "Family editor count of modified families"))
            .replace("%d", number);
    }
    return number;
}

// The text as rich text with the name in bold in place of "%@". The name
// may come from font files or the user's typing: it and the text are
// escaped, so neither can add markup of its own.
QString emphasizing(const QString& question, const QString& name)
{
    QStringList parts = question.split(QStringLiteral("%@"));
    for (QString& part : parts)
        part = part.toHtmlEscaped();
    return parts.join(QStringLiteral("<b>") + name.toHtmlEscaped() + QStringLiteral("</b>"));
}

} // namespace

FamilyEditorView::FamilyEditorView(FamilyEditorState::Services services, std::function<void()> onClose)
    : onClose_(std::move(onClose)), repo_(services.repo)
{
    state_ = std::make_unique<FamilyEditorState>(std::move(services));
    setObjectName(QString::fromLatin1(frameAutosaveName));
    setWindowTitle(uiText("window.familyEditor.title", "Family Editor",
                          "Window title for family editor, shown in Window menu"));
    build();
    closeOnEscape(*this);
    state_->onChange = [this] { showState(); };
    showState();
}

FamilyEditorView::~FamilyEditorView()
{
    state_->onChange = nullptr;
}

void FamilyEditorView::build()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* toolbar = new QHBoxLayout;
    toolbar->setContentsMargins(8, 6, 8, 6);
    auto* group = new QButtonGroup(this);
    const QString titles[] = {
        uiText("families.switcher.all", "All", "Family editor switcher: all families"),
        uiText("families.switcher.suggested", "Suggested", "Family editor switcher: suggested families"),
        uiText("families.switcher.modified", "Modified", "Family editor switcher: modified families"),
    };
    for (int i = 0; i < 3; ++i) {
        auto* button = new QToolButton(this);
        button->setText(titles[i]);
        button->setCheckable(true);
        button->setAutoRaise(true);
        group->addButton(button, i);
        toolbar->addWidget(button);
        switcher_[i] = button;
    }
    switcher_[0]->setChecked(true);
    connect(group, &QButtonGroup::idClicked, this,
            [this](int id) { state_->setWorkflow(static_cast<Workflow>(id)); });
    toolbar->addStretch(1);
    countLabel_ = new QLabel(this);
    countLabel_->setTextFormat(Qt::PlainText);
    toolbar->addWidget(countLabel_);
    layout->addLayout(toolbar);

    model_ = new FamilyTableModel(*state_, this);
    table_ = new TableView(this);
    table_->setModel(model_);
    table_->setItemDelegate(new FamilyTableDelegate(table_));
    table_->setTableDelegate(this);
    // The columns say what they hold: a maker's "-" alone says nothing.
    // Families, fonts and dividers each have their own height (showState).
    table_->horizontalHeader()->show();
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A split's divider is lower than the header's default minimum.
    table_->verticalHeader()->setMinimumSectionSize(1);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    // One row at a time is chosen, for the keys; ticks are the checkboxes'.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setIconSize(QSize(sourceIconSide, sourceIconSide));
    table_->setFrameShape(QFrame::NoFrame);
    // The rows keep clear of the window's sides, with room under the last.
    table_->setContentMargins(familyTableMargins);
    QHeaderView* header = table_->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    // The style takes what the maker and the source leave.
    header->setSectionResizeMode(FamilyTableModel::styleColumn, QHeaderView::Stretch);
    header->resizeSection(FamilyTableModel::makerColumn, 100);
    header->resizeSection(FamilyTableModel::sourceColumn, 130);
    header->setSectionResizeMode(FamilyTableModel::primaryColumn, QHeaderView::Fixed);
    // The marker's column is as wide as its title.
    const QString markerTitle = model_->headerData(FamilyTableModel::primaryColumn, Qt::Horizontal, Qt::DisplayRole).toString();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    header->resizeSection(FamilyTableModel::primaryColumn,
                          std::max(24, header->fontMetrics().horizontalAdvance(markerTitle) + 2 * headerMargin + 4));
    table_->viewport()->installEventFilter(new RowClickFilter(*table_, *this));
    table_->installEventFilter(new RowKeyFilter(*this));
    // The table outlines the row while its menu is open.
    table_->setMenuProvider([this](int row, const QPoint& at) -> QMenu* {
        const QModelIndex index = table_->indexAt(at);
        // The checkbox at the start of the style cell has a menu of its own.
        const QRect cell = index.isValid() ? table_->visualRect(index.siblingAtColumn(0)) : QRect();
        const bool onCheckbox = index.isValid() && index.column() == FamilyTableModel::styleColumn &&
                                at.x() < cell.left() + checkboxWidth;
        auto menu = makeContextMenu(row, onCheckbox);
        return menu && !menu->isEmpty() ? menu.release() : nullptr;
    });
    layout->addWidget(table_, 1);

    messageView_ = new QWidget(this);
    auto* messageLayout = new QVBoxLayout(messageView_);
    messageLayout->addStretch(1);
    messageLabel_ = new QLabel(messageView_);
    messageLabel_->setTextFormat(Qt::PlainText);
    messageLabel_->setAlignment(Qt::AlignCenter);
    messageLabel_->setWordWrap(true);
    QFont title = messageLabel_->font();
    title.setPointSizeF(title.pointSizeF() * 1.3);
    title.setBold(true);
    messageLabel_->setFont(title);
    messageDetail_ = new QLabel(uiText("families.empty.message", "Pim looked everywhere!",
                                       "Family editor line under the empty message"),
                                messageView_);
    messageDetail_->setTextFormat(Qt::PlainText);
    messageDetail_->setAlignment(Qt::AlignCenter);
    messageLayout->addWidget(messageLabel_);
    messageLayout->addWidget(messageDetail_);
    messageLayout->addStretch(1);
    layout->addWidget(messageView_, 1);

    actionBar_ = new QStackedWidget(this);
    auto* manual = new QWidget(actionBar_);
    auto* manualLayout = new QHBoxLayout(manual);
    manualLayout->setContentsMargins(8, 6, 8, 8);
    selectedLabel_ = new QLabel(manual);
    // Rich text for the bold count; the rest is the program's own text, escaped.
    selectedLabel_->setTextFormat(Qt::RichText);
    nameField_ = new QLineEdit(manual);
    nameField_->setPlaceholderText(uiText("families.input.placeholder", "Family Name",
                                          "Family editor text field placeholder"));
    // No longer than the library keeps a family's name: the field stops where the store would cut.
    nameField_->setMaxLength(static_cast<int>(textbounds::name));
    connect(nameField_, &QLineEdit::textEdited, this, [this] { nameEdited_ = true; });
    connect(nameField_, &QLineEdit::textChanged, this, [this] { updateApplyButton(); });
    connect(nameField_, &QLineEdit::returnPressed, this, [this] { applyName(); });
    nameField_->installEventFilter(new FieldFocusFilter(*nameField_, *table_));
    QFont nameFont = nameField_->font();
    nameFont.setPointSizeF(16);
    nameFont.setWeight(QFont::DemiBold);
    nameField_->setFont(nameFont);
    namesButton_ = new QToolButton(manual);
    namesButton_->setText(QStringLiteral("\u25BE"));
    namesButton_->setToolTip(uiText("families.suggestions", "Suggested Family Names",
                                    "Family editor suggestions dropdown title"));
    // The menu opens on the press, so a drag onto a name picks it.
    connect(namesButton_, &QToolButton::pressed, this, [this] {
        auto menu = makeNameMenu();
        menu->exec(namesButton_->mapToGlobal(QPoint(0, namesButton_->height())));
        // The release went to the menu: the button is up again.
        namesButton_->setDown(false);
    });
    applyButton_ = new QPushButton(uiText("families.apply", "Apply", "Apply family edits button"), manual);
    applyButton_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    connect(applyButton_, &QPushButton::clicked, this, [this] { applyName(); });
    manualLayout->addWidget(selectedLabel_);
    manualLayout->addWidget(nameField_, 1);
    manualLayout->addWidget(namesButton_);
    manualLayout->addWidget(applyButton_);
    actionBar_->addWidget(manual);

    auto singleButtonPage = [this](QPushButton*& button, const QString& title, void (FamilyEditorView::*action)()) {
        auto* page = new QWidget(actionBar_);
        auto* pageLayout = new QHBoxLayout(page);
        pageLayout->setContentsMargins(8, 6, 8, 8);
        button = new QPushButton(title, page);
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        pageLayout->addStretch(1);
        pageLayout->addWidget(button);
        actionBar_->addWidget(page);
        return pageLayout;
    };
    QHBoxLayout* suggestedLayout =
        singleButtonPage(applyAllButton_,
                         uiText("families.apply.all", "Apply All", "Apply all suggested family edits button"),
                         &FamilyEditorView::applyAll);
    // The filter: one kind of suggestion at most; none checked lists both.
    const QString filterTitles[] = {
        uiText("families.suggestions.filter.merges.title", "Merges", "Family editor filter button of merges"),
        uiText("families.suggestions.filter.splits.title", "Splits", "Family editor filter button of splits"),
    };
    const QString filterTips[] = {
        uiText("families.suggestions.filter.merges", "Filter merges", "Tooltip for merge suggestion filter button"),
        uiText("families.suggestions.filter.splits", "Filter splits", "Tooltip for split suggestion filter button"),
    };
    for (int i = 0; i < 2; ++i) {
        auto* filter = new QToolButton(suggestedLayout->parentWidget());
        // An image, as the suggestions' own rows mark them; the word stays
        // the button's name for a screen reader.
        filter->setText(filterTitles[i]);
        filter->setAccessibleName(filterTitles[i]);
        filter->setToolButtonStyle(Qt::ToolButtonIconOnly);
        filter->setToolTip(filterTips[i]);
        filter->setCheckable(true);
        filter->setAutoRaise(true);
        const auto action = i == 0 ? FontGroup::Action::merge : FontGroup::Action::split;
        connect(filter, &QToolButton::clicked, this, [this, i, action](bool checked) {
            filterButtons_[1 - i]->setChecked(false);
            state_->setSuggestionFilter(checked ? std::optional(action) : std::nullopt);
        });
        suggestedLayout->insertWidget(i, filter);
        filterButtons_[i] = filter;
    }
    singleButtonPage(revertAllButton_,
                     uiText("families.revert.all", "Revert All", "Revert all modified families button"),
                     &FamilyEditorView::revertAll)
        ->insertStretch(0, 1);
    layout->addWidget(actionBar_);

    auto* selectAll = new QAction(this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, this, [this] { state_->selectAll(); });
    auto* deselectAll = new QAction(this);
    deselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    connect(deselectAll, &QAction::triggered, this, [this] { state_->deselectAll(); });
    addAction(selectAll);
    addAction(deselectAll);

    resize(windowSide, windowSide);
    applyTheme();
}

ConfirmViewController* FamilyEditorView::confirmation() const
{
    return static_cast<ConfirmViewController*>(confirmation_.data());
}

QWidget* FamilyEditorView::actionBar() const
{
    return actionBar_;
}

QToolButton* FamilyEditorView::filterButton(FontGroup::Action action) const
{
    return filterButtons_[action == FontGroup::Action::merge ? 0 : 1];
}

QToolButton* FamilyEditorView::workflowButton(Workflow workflow) const
{
    return switcher_[workflowIndex(workflow)];
}

void FamilyEditorView::show()
{
    if (!frame_)
        frame_ = new FrameAutosave(
            *this, []() -> UserDefaults& { return *Preferences::shared().storage(); }, frameAutosaveName);
    frame_->place();
    QWidget::show();
    raise();
    activateWindow();
}

void FamilyEditorView::edit(const std::vector<std::string>& fontIDs)
{
    // An open window is retargeted where the user left it: its workflow
    // and filter stay (a closed one is let go, and the next opens on "All").
    nameEdited_ = false;
    focusPending_ = true;
    state_->edit(fontIDs);
}

void FamilyEditorView::applyTheme()
{
    QPalette palette = this->palette();
    const Theme& theme = Theme::current();
    palette.setColor(QPalette::Window, toQColor(theme.Base));
    palette.setColor(QPalette::WindowText, toQColor(theme.Title));
    palette.setColor(QPalette::Text, toQColor(theme.Title));
    setPalette(palette);
    QPalette message = messageLabel_->palette();
    message.setColor(QPalette::WindowText, toQColor(theme.Label));
    messageLabel_->setPalette(message);
    messageDetail_->setPalette(message);
    const ImageResource* filterImages[] = {&ImageResource::mergeTemplate, &ImageResource::splitTemplate};
    for (int i = 0; i < 2; ++i)
        if (filterButtons_[i])
            filterButtons_[i]->setIcon(
                QIcon(QPixmap::fromImage(ImageResourceCache::shared().image(*filterImages[i], toQColor(theme.Action)))));
}

void FamilyEditorView::showState()
{
    const Workflow workflow = state_->workflow();
    switcher_[workflowIndex(workflow)]->setChecked(true);
    actionBar_->setCurrentIndex(workflowIndex(workflow));
    model_->refresh();
    // A family's header and the divider of a split run across the whole row.
    const auto& shownRows = state_->rows().rows;
    table_->clearSpans();
    for (int row = 0; row < model_->rowCount(); ++row) {
        const FamilyRow::Kind kind = shownRows[static_cast<std::size_t>(row)].kind;
        if (kind != FamilyRow::Kind::member)
            table_->setSpan(row, 0, 1, FamilyTableModel::columnCount_);
        table_->setRowHeight(row, FamilyTableModel::rowHeight(kind));
    }

    QString message;
    switch (state_->phase()) {
    case Phase::loading:
        message = workflow == Workflow::suggested
                      ? uiText("families.load.suggested", "Pim is looking for suggestions...",
                               "Family editor loading message for suggestions")
                      : uiText("families.load", "Pim is looking for families...",
                               "Family editor loading message for families");
        break;
    case Phase::failed:
        message = uiText("families.load.error", "Could not load families", "Family editor message when loading failed");
        break;
    case Phase::loaded:
        if (state_->rows().groups.empty())
            message = workflow == Workflow::manual
                          ? uiText("families.empty", "No families available", "Family editor empty message")
                      : workflow == Workflow::suggested
                          ? uiText("families.empty.suggested", "No suggestions available",
                                   "Family editor empty message for suggestions")
                          : uiText("families.empty.modified", "No modified families available",
                                   "Family editor empty message for modified families");
        break;
    }
    messageLabel_->setText(message);
    messageDetail_->setVisible(state_->phase() == Phase::loaded);
    messageView_->setVisible(!message.isEmpty());
    table_->setVisible(message.isEmpty());
    actionBar_->setVisible(message.isEmpty() || !state_->messageCoversEditor());
    countLabel_->setText(state_->phase() == Phase::loaded ? countText(workflow, state_->rows().groups.size())
                                                          : QString());

    const auto checked = state_->checkedIDs();
    const QString quantity = (checked.size() == 1 ? uiText("families.selected.quantity.one", "1 selected font",
                                                           "Family editor: one selected font")
                                                    : uiText("families.selected.quantity", "%d selected fonts",
                                                           "Family editor number of selected fonts (not 1)"))
                                 .replace("%d", QString::number(checked.size()));
    selectedLabel_->setText(emphasizing(
        uiText("families.selected", "Group %@ into family:", "Family editor label before the name field"), quantity));
    if (!nameEdited_)
        nameField_->setText(QString::fromStdString(state_->suggestedName()));
    // Nothing to write until the families are read.
    nameField_->setEnabled(state_->phase() == Phase::loaded);
    if (focusPending_ && state_->phase() != Phase::loading) {
        focusPending_ = false;
        // Opened for fonts: their name is ready to be confirmed or typed over.
        if (workflow == Workflow::manual && !checked.empty() && nameField_->isEnabled()) {
            nameField_->setFocus(Qt::OtherFocusReason);
            nameField_->end(false);
        }
    }
    updateApplyButton();
    applyAllButton_->setEnabled(state_->phase() == Phase::loaded && !state_->rows().groups.empty());
    revertAllButton_->setEnabled(state_->phase() == Phase::loaded && !state_->rows().groups.empty());
    // The count and the labels take their new widths now, not on a later turn.
    layout()->activate();
}

void FamilyEditorView::updateApplyButton()
{
    // Spaces and tabs alone make no name.
    const bool named = !nameField_->text().trimmed().isEmpty();
    applyButton_->setEnabled(state_->phase() == Phase::loaded && named && !state_->checkedIDs().empty());
}

std::unique_ptr<QMenu> FamilyEditorView::makeNameMenu()
{
    auto menu = std::make_unique<QMenu>();
    const auto suggestions = state_->nameSuggestions();
    if (suggestions.empty()) {
        auto* none = menu->addAction(uiText("families.suggestions.unavailable", "No suggested names available",
                                            "Family editor suggestions dropdown, no family name suggestions available"));
        none->setEnabled(false);
        return menu;
    }
    auto* title = menu->addAction(uiText("families.suggestions", "Suggested Family Names",
                                         "Family editor suggestions dropdown title"));
    title->setEnabled(false);
    const auto addName = [&](const std::string& name, const std::optional<std::string>& secondary) {
        // Names from font files: plain text, and no "&" taken as a mnemonic.
        QString text = QString::fromStdString(name).replace("&", "&&");
        // A localized name goes to the right, where menus show secondary text.
        if (secondary)
            text += QLatin1Char('\t') + QString::fromStdString(*secondary).replace("&", "&&");
        auto* item = menu->addAction(text);
        item->setData(QString::fromStdString(name));
        connect(item, &QAction::triggered, this, [this, item] {
            nameField_->setText(item->data().toString());
            nameEdited_ = true;
            // Typing goes on at the end of the picked name.
            nameField_->setFocus(Qt::OtherFocusReason);
            nameField_->end(false);
        });
    };
    // The common name first, then, after a separator, the families themselves.
    if (!suggestions.common.empty())
        addName(suggestions.common, std::nullopt);
    if (!suggestions.families.empty()) {
        menu->addSeparator();
        for (const auto& family : suggestions.families)
            addName(family.name, family.localizedName);
    }
    return menu;
}

std::unique_ptr<QMenu> FamilyEditorView::makeContextMenu(int row, bool onCheckbox)
{
    auto menu = std::make_unique<QMenu>();
    const FamilyRows& rows = state_->rows();
    const Workflow workflow = state_->workflow();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rows.size())
        return menu;
    const FamilyRow& clicked = rows.rows[static_cast<std::size_t>(row)];
    auto add = [&](QMenu& into, const QString& title, std::function<void()> action) {
        QAction* item = into.addAction(title);
        if (action)
            connect(item, &QAction::triggered, this, std::move(action));
        else
            item->setEnabled(false);
        return item;
    };
    // A title over the items, in bold; names from font files are plain text.
    auto header = [&](const std::string& title) {
        QAction* item = menu->addAction(QString::fromStdString(title).replace("&", "&&"));
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setEnabled(false);
        menu->addSeparator();
    };
    const QString revertTitle =
        uiText("families.context.revert", "Revert Family", "Family edit context menu to revert a family");
    const QString setPrimaryTitle =
        uiText("families.primary.set", "Set as Main Preview", "Family edit context menu to change main preview");
    auto selectionItem = [&](const std::string& id) {
        const bool ticked = state_->isChecked(id);
        add(*menu,
            ticked ? uiText("families.context.deselect", "Deselect", "Deselect font context menu item")
                   : uiText("families.context.select", "Select", "Select font context menu item"),
            [this, row] { state_->click(static_cast<std::size_t>(row), false); });
    };

    switch (clicked.kind) {
    case FamilyRow::Kind::split:
        break;
    case FamilyRow::Kind::member: {
        const FontGroup& group = rows.groupOf(clicked);
        const FontGroup::Font& font = rows.fontOf(clicked);
        const std::string id = font.id;
        if (onCheckbox) {
            // The checkbox's own menu: its font, then all of them.
            if (workflow != Workflow::manual || clicked.dimmed)
                break;
            selectionItem(id);
            menu->addSeparator();
            add(*menu,
                uiText("families.context.select.all", "Select All", "Family edit context menu to select all fonts"),
                [this] { state_->selectAll(); });
            add(*menu,
                uiText("families.context.deselect.all", "Deselect All",
                       "Family edit context menu to deselect all fonts"),
                [this] { state_->deselectAll(); });
            break;
        }
        // The font's name, facts and files come from the store: a font no
        // longer stored has no menu.
        std::optional<ManagedFont> stored = repo_ ? repo_->storedFont(id) : std::nullopt;
        if (fontDelegate_ && !stored)
            break;
        std::weak_ptr<FontDelegate> weakDelegate = fontDelegate_;
        const MenuEntryHandler perform = [weakDelegate](const MenuEntry& entry) {
            if (auto delegate = weakDelegate.lock())
                delegate->perform(entry.action, entry.payload);
        };
        // Titled as the font calls itself, in the user's language where it can.
        header(stored ? stored->localizedDisplayName.value_or(stored->displayName)
                      : group.localizedName.value_or(group.name) + " " + font.variant);
        if (stored) {
            MenuEntry info = MenuEntry::withSubmenu(
                uiText("families.context.info", "Info", "Context menu info submenu title").toStdString(),
                fontDelegate_->menus().infoMenu(*stored));
            info.image = MenuImage::symbol("info");
            addMenuEntries(*menu, {std::move(info)}, perform);
            menu->addSeparator();
        }
        if (workflow == Workflow::manual && !clicked.dimmed)
            selectionItem(id);
        if (workflow != Workflow::suggested) {
            // Only a font that its file places in another family can go back
            // there; the item names that family after its title, in grey.
            MenuItemDescriptor item = MenuItemDescriptor::item(revertTitle.toStdString());
            item.secondary = font.originalFamily.value_or("");
            item.enabled = font.originalFamily.has_value();
            QAction* revert = menus::makeAction(item, menu.get());
            menu->addAction(revert);
            if (font.originalFamily)
                connect(revert, &QAction::triggered, this, [this, id] { state_->revertFont(id); });
        }
        QAction* primary = add(*menu, setPrimaryTitle,
                               font.isPrimary ? std::function<void()>()
                                              : std::function<void()>([this, id] { state_->setPrimary(id); }));
        primary->setData(QString::fromStdString(id));
        if (font.isPrimary) {
            primary->setCheckable(true);
            primary->setChecked(true);
        }
        if (stored) {
            menu->addSeparator();
            addMenuEntries(*menu, fontDelegate_->menus().pathnameItems({*stored}), perform);
        }
        break;
    }
    case FamilyRow::Kind::group: {
        const FontGroup& group = rows.groupOf(clicked);
        const std::size_t index = clicked.group;
        header(group.localizedName.value_or(group.name));
        if (group.action) {
            const bool applied = state_->isApplied(index);
            add(*menu, applied ? revertTitle : QString::fromStdString(FontGroup::title(*group.action)),
                [this, index] { state_->toggleSuggestion(index); });
            break;
        }
        if (workflow == Workflow::manual) {
            add(*menu,
                uiText("families.context.select.family", "Select Family",
                       "Select family members menu item for family context"),
                [this, index] { state_->setGroupChecked(index, true); });
            add(*menu,
                uiText("families.context.deselect.family", "Deselect Family",
                       "Deselect family members menu item for family context"),
                [this, index] { state_->setGroupChecked(index, false); });
            menu->addSeparator();
        }
        // Only an edited family has anything to revert.
        add(*menu, revertTitle,
            group.isCustom ? std::function<void()>([this, index] { state_->revert(index); }) : std::function<void()>());
        if (group.fonts.empty())
            break;
        menu->addSeparator();
        QMenu* primaries = menu->addMenu(
            uiText("families.primary", "Main Preview", "Context menu families submenu to change main preview"));
        for (const auto& font : group.fonts) {
            const std::string id = font.id;
            QAction* item = primaries->addAction(QString::fromStdString(font.variant).replace("&", "&&"));
            item->setData(QString::fromStdString(id));
            item->setCheckable(true);
            item->setChecked(font.isPrimary);
            // Marked as the font menus mark a family's faces: the main
            // preview, a face moved in from another family; the tip says each.
            std::optional<ManagedFont> stored = repo_ ? repo_->storedFont(id) : std::nullopt;
            QStringList lines{stored ? QString::fromStdString(stored->localizedDisplayName.value_or(stored->displayName))
                                     : QString::fromStdString(group.localizedName.value_or(group.name) + " " +
                                                              font.variant)};
            std::optional<ImageResource> mark;
            if (font.isPrimary) {
                mark = ImageResource::symbolPreview;
                lines.push_back(uiText("families.primary", "Main Preview",
                                      "Context menu families submenu to change main preview"));
            }
            if (font.originalFamily) {
                if (!mark)
                    mark = ImageResource::mergeTemplate;
                lines.push_back(uiText("context.families.original", "Original Family: %@",
                                       "Tool tip of a face moved into a family")
                                    .replace(QStringLiteral("%@"), QString::fromStdString(*font.originalFamily)));
            }
            item->setToolTip(lines.join(QStringLiteral("\n \u2022 ")));
            if (mark)
                item->setIcon(ImageResourceCache::menuIcon(*mark));
            connect(item, &QAction::triggered, this, [this, id] { state_->setPrimary(id); });
        }
        primaries->setToolTipsVisible(true);
        primaries->addSeparator();
        add(*primaries,
            uiText("families.primary.reset", "Reset Main Preview",
                   "Context menu families submenu to reset main preview"),
            [this, index] { state_->resetPrimary(index); });
        break;
    }
    }
    return menu;
}

void FamilyEditorView::clickRow(int row, bool shift)
{
    if (row < 0)
        return;
    const auto index = static_cast<std::size_t>(row);
    if (state_->workflow() == Workflow::suggested) {
        if (index < state_->rows().rows.size() && state_->rows().rows[index].kind == FamilyRow::Kind::group)
            state_->toggleSuggestion(state_->rows().rows[index].group);
        return;
    }
    state_->click(index, shift);
}

int FamilyEditorView::selectedRow() const
{
    const QModelIndexList chosen = table_->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return -1;
    const int row = chosen.front().row();
    return static_cast<std::size_t>(row) < state_->rows().rows.size() ? row : -1;
}

void FamilyEditorView::revertOrDeselect(int row)
{
    const FamilyRows& rows = state_->rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rows.size())
        return;
    const FamilyRow& chosen = rows.rows[static_cast<std::size_t>(row)];
    switch (chosen.kind) {
    case FamilyRow::Kind::group:
        if (rows.groupOf(chosen).action)
            state_->revert(chosen.group);
        else
            state_->setGroupChecked(chosen.group, false);
        break;
    case FamilyRow::Kind::member:
        state_->uncheck(rows.fontOf(chosen).id);
        break;
    case FamilyRow::Kind::split:
        break;
    }
}

void FamilyEditorView::doubleClickRow(int row)
{
    const bool pathShownHere = pathPressRow_ && *pathPressRow_ == row;
    pathPressRow_.reset();
    if (pathPopup_)
        pathPopup_->close();
    pathPopup_ = nullptr;
    // The press before the double click showed the path instead of toggling
    // the row; any other press toggled it already, and a double click toggles
    // a row once, not back again.
    if (pathShownHere)
        clickRow(row, false);
}

void FamilyEditorView::pressCell(const QModelIndex& cell, const QPoint& at, bool shift, bool alt)
{
    const int row = cell.row();
    pathPressRow_.reset();
    // The pressed row becomes the chosen one where rows can be chosen.
    if (cell.flags().testFlag(Qt::ItemIsSelectable))
        table_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const auto& rows = state_->rows().rows;
    const bool member = row >= 0 && static_cast<std::size_t>(row) < rows.size() &&
                        rows[static_cast<std::size_t>(row)].kind == FamilyRow::Kind::member;
    if (member && !shift && cell.column() == FamilyTableModel::primaryColumn) {
        const QRect marker = table_->visualRect(cell);
        auto menu = makePrimaryMenu(row);
        menu->exec(table_->viewport()->mapToGlobal(QPoint(marker.left(), marker.bottom() + 1)));
        return;
    }
    if (member && !shift && cell.column() == FamilyTableModel::sourceColumn) {
        const QRect area = FamilyTableDelegate::sourceHitArea(
            table_->visualRect(cell), cell.data(Qt::DisplayRole).toString(), table_->fontMetrics(), sourceIconSide);
        if (area.contains(at)) {
            showPath(row, alt);
            pathPressRow_ = row;
            return;
        }
    }
    clickRow(row, shift);
}

void FamilyEditorView::showPath(int row, bool relativeToSource)
{
    const FamilyRows& rows = state_->rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rows.size() ||
        rows.rows[static_cast<std::size_t>(row)].kind != FamilyRow::Kind::member)
        return;
    const FontGroup::Font& font = rows.fontOf(rows.rows[static_cast<std::size_t>(row)]);
    if (font.path.empty())
        return;
    // A transient popup: it closes on its own at the next click elsewhere,
    // on Escape, and on Tab past it, back to the table.
    auto* popup = new PopupFrame(this);
    popup->setAnchor(table_);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(popup);
    layout->setContentsMargins(10, 6, 10, 6);
    auto* path = new PathControl(font.path, relativeToSource ? font.sourcePath : std::nullopt, revealer_, popup);
    path->setMinimumWidth(std::min(pathMinWidth, path->sizeHint().width()));
    path->setMaximumWidth(pathMaxWidth);
    layout->addWidget(path);
    popup->adjustSize();
    popup->resize(std::clamp(popup->width(), pathMinWidth, pathMaxWidth + 20), popup->height());
    // Beside the cell, on its trailing side.
    const QRect cell = table_->visualRect(model_->index(row, FamilyTableModel::sourceColumn));
    const QPoint corner = layoutDirection() == Qt::RightToLeft ? QPoint(cell.left() - popup->width(), cell.top())
                                                               : QPoint(cell.right() + 1, cell.top());
    popup->move(table_->viewport()->mapToGlobal(corner));
    popup->show();
    pathPopup_ = popup;
}

PathControl* FamilyEditorView::pathControl() const
{
    return pathPopup_ ? pathPopup_->findChild<PathControl*>() : nullptr;
}

std::unique_ptr<QMenu> FamilyEditorView::makePrimaryMenu(int row)
{
    auto menu = std::make_unique<QMenu>();
    const FamilyRows& rows = state_->rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.rows.size() ||
        rows.rows[static_cast<std::size_t>(row)].kind != FamilyRow::Kind::member)
        return menu;
    const FontGroup::Font& font = rows.fontOf(rows.rows[static_cast<std::size_t>(row)]);
    QAction* item = menu->addAction(
        uiText("families.primary.set", "Set as Main Preview", "Family edit context menu to change main preview"));
    item->setData(QString::fromStdString(font.id));
    if (font.isPrimary) {
        // The main preview already: shown, checked, with nothing to do.
        item->setCheckable(true);
        item->setChecked(true);
        item->setEnabled(false);
    } else {
        const std::string id = font.id;
        connect(item, &QAction::triggered, this, [this, id] { state_->setPrimary(id); });
    }
    return menu;
}

void FamilyEditorView::ask(const QString& question, const QString& confirmText, QWidget& anchor,
                           std::function<void()> onConfirm, const QString& richQuestion, bool destructive)
{
    auto* confirm = new ConfirmViewController;
    confirm->destructiveConfirm = destructive;
    confirm->message = question;
    confirm->confirmMessage = confirmText;
    confirm->cancelMessage = uiText("families.cancel", "Cancel", "Family editor confirmation cancel button");
    QWidget* view = confirm->view();
    if (!richQuestion.isEmpty() && confirm->label()) {
        confirm->label()->setTextFormat(Qt::RichText);
        confirm->label()->setText(richQuestion);
    }
    confirm->setParent(view);
    popover_ = std::make_unique<PopoverController>(view);
    PopoverController* shown = popover_.get();
    confirmation_ = confirm;
    confirm->onConfirm = [this, shown, onConfirm = std::move(onConfirm)](bool confirmed) {
        if (popover_.get() != shown)
            return;
        shown->close();
        confirmation_ = nullptr;
        if (confirmed)
            onConfirm();
    };
    popover_->show(anchor);
}

void FamilyEditorView::applyName()
{
    if (state_->workflow() != Workflow::manual || state_->checkedIDs().empty())
        return;
    const std::string name = nameField_->text().toStdString();
    auto group = [this, name] {
        if (state_->group(name))
            nameEdited_ = false;
    };
    if (auto existing = state_->groupingNeedsConfirmation(name)) {
        const QString question = uiText("families.merge.confirm.title",
                                        "%@ already exists. Do you want to merge the selected fonts into this family?",
                                        "Family editor question before grouping into an existing family");
        const QString family = QString::fromStdString(*existing);
        ask(QString(question).replace("%@", family),
            uiText("families.merge.confirm.button", "Merge", "Family editor button to merge into a family"),
            *applyButton_, group, emphasizing(question, family));
        return;
    }
    group();
}

void FamilyEditorView::applyAll()
{
    if (!state_->allNeedsConfirmation()) {
        state_->applyAll();
        return;
    }
    ask(uiText("families.apply.confirm.title", "Are you sure you want to apply %d suggestions?",
               "Family editor question before applying all suggestions")
            .replace("%d", QString::number(state_->rows().groups.size())),
        uiText("families.apply.confirm.button", "Apply", "Family editor button to apply all suggestions"),
        *applyAllButton_, [this] { state_->applyAll(); });
}

void FamilyEditorView::revertAll()
{
    if (!state_->allNeedsConfirmation()) {
        state_->revertAll();
        return;
    }
    ask(uiText("families.revert.confirm.title", "Are you sure you want to revert %d families?",
               "Family editor question before reverting all families")
            .replace("%d", QString::number(state_->rows().groups.size())),
        uiText("families.revert.confirm.button", "Revert", "Family editor button to revert all families"),
        // Reverting throws the families' own names and members away.
        *revertAllButton_, [this] { state_->revertAll(); }, {}, true);
}

void FamilyEditorView::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (onClose_)
        onClose_();
}

FamilyEditor::WindowFactory familyEditorWindowFactory(std::shared_ptr<FamilyEditorRepo> repo,
                                                     std::shared_ptr<ItemRevealing> revealer,
                                                     std::shared_ptr<FontDelegate> fontDelegate)
{
    return [repo, revealer, fontDelegate](FamilyEditor& presenter) -> std::shared_ptr<FamilyEditorWindow> {
        FamilyEditorState::Services services{
            repo, [](std::function<void()> work) { actionQueue().async(std::move(work)); },
            [](std::function<void()> work) { DispatchQueue::main().async(std::move(work)); }};
        FamilyEditor* opener = &presenter;
        auto* view = new FamilyEditorView(std::move(services), [opener] { opener->windowDidClose(); });
        view->setAttribute(Qt::WA_DeleteOnClose, false);
        view->setRevealer(revealer);
        view->setFontDelegate(fontDelegate);
        // Let go on a later turn: the window may be closing right now.
        return std::shared_ptr<FamilyEditorView>(view, [](FamilyEditorView* shown) { shown->deleteLater(); });
    };
}

} // namespace glyphora
