#include "preview/qt/TextLayoutsDialog.h"

#include "foundation/Error.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "preview/TextLayoutMenu.h"
#include "preview/TextLayoutProvider.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/base/qt/UiText.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace glyphora {

namespace {

constexpr int nameRole = Qt::UserRole;

} // namespace

TextLayoutsDialog::TextLayoutsDialog(TextLayoutProvider& provider, Alerting& alerter, Callbacks callbacks,
                                     QWidget* parent)
    : QDialog(parent), provider_(provider), alerter_(alerter), callbacks_(std::move(callbacks))
{
    setObjectName(QStringLiteral("textLayoutsDialog"));
    setWindowTitle(uiText("detail.text.manage.title", "Manage Layouts", "Title of the window that manages layouts"));
    auto* layout = new QVBoxLayout(this);

    auto* intro = new QLabel(uiText("detail.text.manage.message", "Your own layouts. Rename or remove them here.",
                                    "Text above the list of layouts in the window that manages them"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("layoutList"));
    list_->setAccessibleName(uiText("detail.text.manage.list", "Layouts", "Name of the list of layouts"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list_->setMinimumSize(280, 200);
    layout->addWidget(list_, 1);

    auto* row = new QHBoxLayout;
    rename_ = new QPushButton(uiText("detail.text.manage.rename", "Rename...", "Button that renames a layout"), this);
    remove_ = new QPushButton(uiText("detail.text.manage.remove", "Remove...", "Button that removes a layout"), this);
    row->addWidget(rename_);
    row->addWidget(remove_);
    row->addStretch(1);
    if (callbacks_.showFolder) {
        showFolder_ = new QPushButton(
            uiText("detail.text.manage.folder", "Show Folder", "Button that shows the layouts folder"), this);
        row->addWidget(showFolder_);
        connect(showFolder_, &QPushButton::clicked, this, [this] { callbacks_.showFolder(); });
    }
    layout->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Return in the list ends an edit; it never closes the window by itself.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(false);

    connect(rename_, &QPushButton::clicked, this, [this] { renameSelected(); });
    connect(remove_, &QPushButton::clicked, this, [this] { removeSelected(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { updateButtons(); });
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { commitName(item); });
    reload();
}

void TextLayoutsDialog::reload()
{
    const QString selected = list_->currentItem() ? list_->currentItem()->data(nameRole).toString() : QString();
    filling_ = true;
    list_->clear();
    for (const TextLayout& layout : provider_.availableLayouts()) {
        auto* item = new QListWidgetItem(toQString(layout.id.name), list_);
        item->setData(nameRole, toQString(layout.id.name));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (item->data(nameRole).toString() == selected)
            list_->setCurrentItem(item);
    }
    if (!list_->currentItem() && list_->count() > 0)
        list_->setCurrentRow(0);
    filling_ = false;
    updateButtons();
}

void TextLayoutsDialog::updateButtons()
{
    const bool chosen = list_->currentItem() && list_->currentItem()->isSelected();
    rename_->setEnabled(chosen);
    remove_->setEnabled(chosen);
}

void TextLayoutsDialog::renameSelected()
{
    if (QListWidgetItem* item = list_->currentItem()) {
        list_->setFocus();
        list_->editItem(item);
    }
}

void TextLayoutsDialog::commitName(QListWidgetItem* item)
{
    if (filling_ || !item)
        return;
    const TextLayout::ID from{toUtf8(item->data(nameRole).toString()), std::nullopt, std::nullopt};
    const std::string wanted = toUtf8(item->text());
    try {
        const TextLayout::ID to = provider_.rename(from, wanted);
        Logger::info({"Renamed layout", from.name, to.name});
        filling_ = true;
        item->setText(toQString(to.name));
        item->setData(nameRole, toQString(to.name));
        filling_ = false;
        if (callbacks_.onRenamed && !(to == from))
            callbacks_.onRenamed(from, to);
    } catch (const ErrorBase& error) {
        Logger::warning({"Could not rename layout", from.name, error.message()});
        filling_ = true;
        item->setText(toQString(from.name));
        filling_ = false;
        const auto* layoutError = dynamic_cast<const Error<TextLayoutProvider::LayoutError>*>(&error);
        const bool taken = layoutError && layoutError->code == TextLayoutProvider::LayoutError::nameTaken;
        Alert failed;
        failed.style = Alert::Style::warning;
        failed.messageText = glyphora::tr("detail.text.rename.fail", "Could not rename layout",
                                "Alert title to inform that renaming a layout failed");
        failed.informativeText =
            taken ? formatLocalized(glyphora::tr("detail.text.rename.taken", "A layout named \u201C%@\u201D exists already.",
                                       "Why a layout could not be renamed; the parameter is the name"),
                                    {wanted})
                  : error.message();
        alerter_.show(failed, std::nullopt, [](AlertResponse) {});
    }
}

void TextLayoutsDialog::removeSelected()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    const TextLayout::ID id{toUtf8(item->data(nameRole).toString()), std::nullopt, std::nullopt};
    QPointer<TextLayoutsDialog> self(this);
    TextLayoutMenu::askRemoval(provider_, alerter_, id, [self](const TextLayout::ID& removed) {
        if (!self)
            return;
        self->reload();
        if (self->callbacks_.onRemoved)
            self->callbacks_.onRemoved(removed);
    });
}

} // namespace glyphora
