#include "app/qt/FilePanel.h"

#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/alerts/qt/HelpButton.h"
#include "ui/controls/qt/Label.h"
#include "ui/base/qt/UiText.h"

#include <QAbstractItemView>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// Below the dialog's own rows, across all its columns.
void addAccessory(QFileDialog* dialog, QWidget* accessory)
{
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout()))
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
}

void showHiddenFiles(QFileDialog* dialog, bool show)
{
    QDir::Filters filters = dialog->filter();
    filters.setFlag(QDir::Hidden, show);
    dialog->setFilter(filters);
}

std::vector<fs::path> chosenFolders(const QFileDialog* dialog)
{
    std::vector<fs::path> chosen;
    for (const QString& file : dialog->selectedFiles())
        chosen.emplace_back(file.toStdString());
    return chosen;
}

} // namespace

// --- The options accessory

FilePanelAccessoryView::FilePanelAccessoryView(DirectoryOptions options,
                                               std::function<void(DirectoryOptions)> onChangeOptions,
                                               QWidget* parent)
    : QWidget(parent),
      recursive_(new QCheckBox(uiText("import.directory.subfolders", "Include subfolders",
                                      "Import option to include subfolders"),
                               this)),
      skipHidden_(new QCheckBox(
          uiText("import.directory.hiddenFiles", "Skip hidden files", "Import option to skip hidden files"), this)),
      skipsPackages_(options.contains(DirectoryOptions::skipPackages)),
      onChangeOptions_(std::move(onChangeOptions))
{
    setObjectName(QStringLiteral("FilePanelAccessoryView"));
    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(16);
    for (QCheckBox* box : {recursive_, skipHidden_}) {
        stack->addWidget(box);
        connect(box, &QCheckBox::clicked, this, [this] {
            if (onChangeOptions_)
                onChangeOptions_(this->options());
        });
    }
    stack->addStretch(1);
    recursive_->setChecked(options.contains(DirectoryOptions::recursive));
    skipHidden_->setChecked(options.contains(DirectoryOptions::skipHidden));
    if (onChangeOptions_)
        onChangeOptions_(this->options());
}

DirectoryOptions FilePanelAccessoryView::options() const
{
    return DirectoryOptions(recursive_->isChecked(), skipHidden_->isChecked(), skipsPackages_);
}

// --- The message accessory

FilePanelAccessoryMessage::FilePanelAccessoryMessage(const QString& message, std::optional<fs::path> target,
                                                     DirectoryOptions options, std::optional<QUrl> help,
                                                     QWidget* parent)
    : QWidget(parent), options_(options), allowed_(fileaccess::allowedURLs(target))
{
    setObjectName(QStringLiteral("FilePanelAccessoryMessage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 50, 16, 50);
    row->setSpacing(10);
    row->addStretch(1);
    auto* label = new Label(message, Label::Variant::header, this);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    row->addWidget(label);
    if (help) {
        auto* button = new HelpButton(uiText("alert.help", "Help", "Button that opens the help page of an alert"), this);
        button->setLink(*help);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    row->addStretch(1);
}

bool FilePanelAccessoryMessage::allows(const fs::path& path) const
{
    if (allowed_.empty())
        return true;
    return std::find(allowed_.begin(), allowed_.end(), path.lexically_normal()) != allowed_.end();
}

AllowedFoldersProxy::AllowedFoldersProxy(const FilePanelAccessoryMessage* message, QObject* parent)
    : QSortFilterProxyModel(parent), message_(message)
{
}

bool AllowedFoldersProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!message_)
        return true;
    const auto* model = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!model)
        return true;
    const QString path = model->filePath(model->index(sourceRow, 0, sourceParent));
    return message_->allows(fs::path(path.toStdString()));
}

// --- The panels

FilePanel::FilePanel(QWidget* window) : window_(window) {}

QFileDialog* FilePanel::makeDialog() const
{
    QWidget* parent = window_ && window_->isVisible() ? window_.data() : nullptr;
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // Qt's own title for a folder dialog is "Find Directory"; a request with a
    // title of its own replaces this one.
    dialog->setWindowTitle(uiText("panel.folder.title", "Choose a Folder", "Title of a folder dialog"));
    return dialog;
}

void FilePanel::requestAccess(const FileAccessRequest& request, Completion completion)
{
    QFileDialog* dialog = makeDialog();
    if (auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView")))
        view->setSelectionMode(request.allowsMultiple ? QAbstractItemView::ExtendedSelection
                                                      : QAbstractItemView::SingleSelection);
    dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.prompt));
    const StartDir start = request.startDir;
    dialog->setDirectory(QString::fromStdString(fileaccess::startFolder(start).string()));

    const DirectoryOptionsGetter* getter = nullptr;
    if (start.kind == StartDir::Kind::forced) {
        auto* message = new FilePanelAccessoryMessage(QString::fromStdString(request.message), start.url,
                                                      start.options, std::nullopt, dialog);
        dialog->setProxyModel(new AllowedFoldersProxy(message, dialog));
        addAccessory(dialog, message);
        getter = message;
    } else {
        if (!request.title.empty())
            dialog->setWindowTitle(QString::fromStdString(request.title));
        if (!request.message.empty()) {
            auto* text = new QLabel(QString::fromStdString(request.message), dialog);
            text->setTextFormat(Qt::PlainText);
            text->setWordWrap(true);
            addAccessory(dialog, text);
        }
        QPointer<QFileDialog> weakDialog(dialog);
        // Hidden files are skipped unless the library imports hidden fonts.
        DirectoryOptions initial = DirectoryOptions::defaultOptions;
        if (Preferences::shared().boolValue(Preferences::importHidden()))
            initial.remove(DirectoryOptions::skipHidden);
        auto* accessory = new FilePanelAccessoryView(
            initial,
            [weakDialog](DirectoryOptions options) {
                if (weakDialog)
                    showHiddenFiles(weakDialog, !options.contains(DirectoryOptions::skipHidden));
            },
            dialog);
        addAccessory(dialog, accessory);
        getter = accessory;
    }

    dialog_ = dialog;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, getter, start, completion](int result) {
        std::vector<fs::path> chosen = result == QDialog::Accepted ? chosenFolders(dialog) : std::vector<fs::path>{};
        const DirectoryOptions options = getter->options();
        fileaccess::rememberChoice(start, chosen);
        DispatchQueue::main().async([completion, chosen = std::move(chosen), options] { completion(chosen, options); });
    });
    dialog->open();
}

void FilePanel::chooseDirectory(const QString& message, const QString& prompt,
                                std::function<void(fs::path)> completion)
{
    QFileDialog* dialog = makeDialog();
    dialog->setLabelText(QFileDialog::Accept, prompt);
    if (!message.isEmpty()) {
        auto* text = new QLabel(message, dialog);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        addAccessory(dialog, text);
    }
    dialog_ = dialog;
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion](int result) {
        handleSelection(result, *dialog, [completion](std::optional<fs::path> folder) {
            if (folder)
                completion(std::move(*folder));
        });
    });
    dialog->open();
}

void FilePanel::handleSelection(int result, const QFileDialog& dialog,
                                std::function<void(std::optional<fs::path>)> completion)
{
    std::optional<fs::path> chosen;
    if (result == QDialog::Accepted) {
        const std::vector<fs::path> selected = chosenFolders(&dialog);
        if (!selected.empty() && !selected.front().empty())
            chosen = selected.front();
    }
    DispatchQueue::main().async([completion = std::move(completion), chosen = std::move(chosen)] { completion(chosen); });
}

} // namespace glyphora
