#include "backups/qt/ExtractionDialog.h"

#include "ui/alerts/qt/Alerter.h"
#include "ui/alerts/qt/HelpButton.h"
#include "backups/qt/ListCheckbox.h"
#include "ui/base/qt/UiText.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace glyphora::exchange {

ExtractionDialog::ExtractionDialog(const std::vector<ExtractedTags>& groups, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("extractionDialog"));
    setWindowTitle(uiText("extract.confirm.title", "Import extracted sets?", "Title of the extracted sets confirmation"));
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto* message = new QLabel(uiText("extract.confirm.message",
                                      "These font sets will be added to your existing tags and applied to the "
                                      "currently imported fonts.",
                                      "Message of the extracted sets confirmation"),
                               this);
    message->setWordWrap(true);
    layout->addWidget(message);

    for (const auto& group : groups)
        backups_.push_back(group.backup());

    if (groups.size() == 1) {
        // One group: its tags as they are named there, without prefix or "#".
        tagList_ = Alerter::listAccessory(TagExtractor::groupIds(groups.front()));
        tagList_->setParent(this);
        layout->addWidget(tagList_);
    } else {
        auto* rows = new QVBoxLayout;
        rows->setContentsMargins(0, 8, 0, 16);
        rows->setAlignment(Qt::AlignLeading);
        for (std::size_t i = 0; i < groups.size(); ++i) {
            QStringList ids;
            for (const auto& id : TagExtractor::listedIds(backups_[i]))
                ids << QString::fromStdString(id);
            QString name = QString::fromStdString(groups[i].name);
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto* row = new ListCheckbox(name, ids, i == 0, true, this);
            // The button counts the set's fonts; its list names the tags.
            row->setCount(static_cast<qsizetype>(TagExtractor::fontCount(groups[i])));
            row->associatedValue = static_cast<int>(i);
            rows->addWidget(row);
            rows_.push_back(row);
        }
        auto* holder = new QWidget(this);
        holder->setLayout(rows);
        holder->setMinimumWidth(200);
        layout->addWidget(holder);
    }

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* import =
        buttons->addButton(uiText("import.button", "Import", "Button that imports"), QDialogButtonBox::AcceptRole);
    import->setDefault(true);
    buttons->addButton(uiText("confirm.cancel", "Cancel", "Cancel button"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

std::vector<TagBackup> ExtractionDialog::checkedBackups() const
{
    if (rows_.empty())
        return backups_;
    std::vector<TagBackup> checked;
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->checkbox()->isChecked())
            checked.push_back(backups_[i]);
    return checked;
}

ExtractionConfirmation::ExtractionConfirmation(std::function<QWidget*()> windowResolver)
    : windowResolver_(std::move(windowResolver))
{
}

void ExtractionConfirmation::confirmExtraction(const std::vector<ExtractedTags>& groups,
                                               std::function<void(std::vector<TagBackup>)> completion)
{
    QWidget* window = windowResolver_ ? windowResolver_() : nullptr;
    auto* dialog = new ExtractionDialog(groups, window && window->isVisible() ? window : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(dialog->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, completion = std::move(completion)](int result) {
        // Only the import button imports; closing imports nothing.
        if (result == QDialog::Accepted)
            completion(dialog->checkedBackups());
    });
    dialog->open();
}

// --- The open panel

LibraryPanel::LibraryPanel(const TagExtractor::LocationInfo& location, QWidget* parent) : QFileDialog(parent)
{
    // The desktop's own panel cannot take files and folders alike.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setOption(QFileDialog::ShowDirsOnly, false);
    setLabelText(QFileDialog::Accept, uiText("import.button", "Import", "Button that imports"));
    setWindowTitle(QString());
    const QFileInfo start(QString::fromStdString(location.url.string()));
    if (start.exists() && start.isFile()) {
        setDirectory(start.absolutePath());
        selectFile(start.fileName());
    } else if (start.exists()) {
        setDirectory(start.absoluteFilePath());
    } else {
        setDirectory(QDir::homePath());
    }
}

void LibraryPanel::accept()
{
    const QStringList selected = selectedFiles();
    if (!selected.isEmpty()) {
        const QFileInfo item(selected.front());
        // A folder is a library too (a ".fontvault", the RightFont folder).
        if (item.exists()) {
            chosen_ = std::filesystem::path(item.absoluteFilePath().toStdString());
            QDialog::accept();
            return;
        }
    }
    QFileDialog::accept();
}

LibraryChooser::LibraryChooser(std::function<QWidget*()> windowResolver) : windowResolver_(std::move(windowResolver)) {}

void LibraryChooser::chooseLibrary(const TagExtractor::LocationInfo& location, const std::string& helpAddress,
                                   std::function<void(std::optional<std::filesystem::path>)> completion)
{
    QWidget* window = windowResolver_ ? windowResolver_() : nullptr;
    auto* panel = new LibraryPanel(location, window && window->isVisible() ? window : nullptr);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(panel->parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    if (auto* grid = qobject_cast<QGridLayout*>(panel->layout())) {
        auto* accessory = new QWidget(panel);
        auto* row = new QHBoxLayout(accessory);
        row->setContentsMargins(0, 4, 0, 0);
        auto* message = new QLabel(QString::fromStdString(location.message), accessory);
        message->setObjectName(QStringLiteral("libraryPanelMessage"));
        row->addWidget(message, 1);
        auto* help = new HelpButton(uiText("help", "Help", "Tool tip of a help button"), accessory);
        help->setLink(QUrl(QString::fromStdString(helpAddress)));
        row->addWidget(help);
        grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
    }
    QObject::connect(panel, &QDialog::finished, panel, [panel, completion = std::move(completion)](int result) {
        completion(result == QDialog::Accepted ? panel->chosen() : std::nullopt);
    });
    panel->open();
}

} // namespace glyphora::exchange
