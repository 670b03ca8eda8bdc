#include "support/qt/AboutWindow.h"

#include "foundation/ServiceSettings.h"
#include "base/paths/Paths.h"
#include "support/SystemInfo.h"
#include "support/qt/HelpWindow.h"
#include "ui/theme/qt/ApplicationIcon.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace glyphora {

namespace fs = std::filesystem;

std::vector<AboutWindow::Folder> AboutWindow::dataFolders()
{
    return {
        {uiText("about.folder.library", "Library, layouts and backups:", "About window label of a folder"),
         paths::applicationSupport()},
        {uiText("about.folder.settings", "Settings:", "About window label of a folder"), paths::config()},
        {uiText("about.folder.logs", "Logs:", "About window label of a folder"), paths::logs()},
        {uiText("about.folder.cache", "Cache:", "About window label of a folder"), paths::caches()},
    };
}

AboutWindow::AboutWindow(fs::path helpFolder)
    : QWidget(nullptr, Qt::Window), version_(new QLabel(this)), updates_(new QLabel(this)),
      licences_(new FolderBrowser(helpFolder, this))
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(uiText("about.window", "About Glyphora", "About window title"));

    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(64, 64));
    auto* name = new QLabel(QStringLiteral("Glyphora"), this);
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    name->setFont(large);
    version_->setText(uiText("about.version", "Version %1", "About window; the parameter is the version")
                          .arg(QString::fromStdString(SystemInfo::version())) +
                      QStringLiteral(" · Qt %1").arg(QString::fromLatin1(qVersion())));
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* summary = new QLabel(
        uiText("about.summary", "A font manager: your fonts in one library, previewed, tagged and activated.",
               "About window, what the program is"),
        this);
    summary->setWordWrap(true);
    // Without an update server, new versions arrive the way the program came.
    updates_->setText(missingServiceSettings(OutsideService::updates).empty()
                          ? uiText("about.updates.server", "Glyphora looks for new versions on its update server.",
                                   "About window, how the program is updated")
                          : uiText("about.updates.packages",
                                   "New versions of Glyphora come from your system's package manager.",
                                   "About window, how the program is updated"));
    updates_->setWordWrap(true);

    auto* heading = new QVBoxLayout;
    heading->setSpacing(2);
    heading->addWidget(name);
    heading->addWidget(version_);
    heading->addSpacing(6);
    heading->addWidget(summary);
    heading->addWidget(updates_);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(heading, 1);

    auto* folders = new QFormLayout;
    folders->setLabelAlignment(Qt::AlignLeft);
    for (const Folder& folder : dataFolders()) {
        auto* path = new QLabel(QString::fromStdString(folder.path.string()), this);
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        path->setObjectName(QStringLiteral("aboutFolder"));
        folders->addRow(folder.title, path);
        folderLabels_.push_back(path);
    }
    auto* foldersTitle = new QLabel(uiText("about.folders", "Your data", "About window heading"), this);
    auto* licencesTitle = new QLabel(uiText("about.licences", "Licences", "About window heading"), this);
    QFont bold = foldersTitle->font();
    bold.setBold(true);
    foldersTitle->setFont(bold);
    licencesTitle->setFont(bold);

    licences_->setOpenLinks(false);
    licences_->setObjectName(QStringLiteral("aboutLicences"));
    if (const auto page = HelpPages::article(helpFolder, "licences"))
        licences_->setSource(QUrl::fromLocalFile(QString::fromStdString(page->string())));
    else
        licences_->setPlainText(uiText("about.licences.missing", "The licence texts are missing from %1.",
                                       "About window; the parameter is a folder")
                                    .arg(QString::fromStdString(helpFolder.string())));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(10);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addWidget(foldersTitle);
    layout->addLayout(folders);
    layout->addSpacing(6);
    layout->addWidget(licencesTitle);
    layout->addWidget(licences_, 1);
    resize(600, 560);
    closeOnEscape(*this);
}

} // namespace glyphora
