#include "support/qt/HelpWindow.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeySequence>
#include <QToolButton>
#include <QVBoxLayout>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

fs::path resolvedPath(const fs::path& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(path, error);
    return error ? fs::path() : resolved;
}

QToolButton* navigationButton(const QString& title, const QString& icon, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(title);
    button->setToolTip(title);
    button->setIcon(QIcon::fromTheme(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

} // namespace

FolderBrowser::FolderBrowser(fs::path folder, QWidget* parent) : QTextBrowser(parent), folder_(resolvedPath(folder)) {}

bool FolderBrowser::holds(const QUrl& url) const
{
    if (!url.isLocalFile() || folder_.empty())
        return false;
    const fs::path file = resolvedPath(url.toLocalFile().toStdString());
    if (file.empty())
        return false;
    const auto relative = file.lexically_relative(folder_);
    return !relative.empty() && *relative.begin() != "..";
}

QVariant FolderBrowser::loadResource(int type, const QUrl& name)
{
    const QUrl url = source().isValid() ? source().resolved(name) : name;
    if (!holds(url))
        return {};
    return QTextBrowser::loadResource(type, url);
}

HelpWindow::HelpWindow(fs::path folder)
    : QWidget(nullptr, Qt::Window), folder_(std::move(folder)), browser_(new FolderBrowser(folder_, this)),
      back_(navigationButton(uiText("help.back", "Back", "Help window button going to the previous page"),
                             QStringLiteral("go-previous"), this)),
      forward_(navigationButton(uiText("help.forward", "Forward", "Help window button going to the next page"),
                                QStringLiteral("go-next"), this)),
      contents_(navigationButton(uiText("help.contents", "Contents", "Help window button showing the contents"),
                                 QStringLiteral("go-home"), this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(uiText("help.window", "Glyphora Help", "Help window title, visible in the Window menu"));
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    browser_->setFrameShape(QFrame::NoFrame);
    browser_->document()->setDocumentMargin(20);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });

    back_->setShortcut(QKeySequence::Back);
    forward_->setShortcut(QKeySequence::Forward);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(contents_, &QToolButton::clicked, this, [this] { showArticle(HelpPages::contents); });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty()
                           ? uiText("help.window", "Glyphora Help", "Help window title, visible in the Window menu")
                           : title);
    });

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 4);
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(contents_);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(browser_, 1);
    resize(760, 620);
    closeOnEscape(*this);
}

bool HelpWindow::showArticle(std::string_view name, std::string_view section)
{
    auto file = HelpPages::article(folder_, name);
    const bool found = file.has_value();
    if (!found) {
        Support::logger().warning({"No help article", std::string(name)});
        file = HelpPages::article(folder_, HelpPages::contents);
    }
    if (!file) {
        showMissingFolder();
        return false;
    }
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(file->string()));
    if (found && !section.empty())
        url.setFragment(QString::fromStdString(std::string(section)));
    browser_->setSource(url);
    return found;
}

void HelpWindow::followLink(const QUrl& url)
{
    if (const auto link = HelpPages::parse(url.toString(QUrl::FullyEncoded).toStdString())) {
        showArticle(link->article, link->section);
        return;
    }
    if (url.isLocalFile()) {
        if (browser_->holds(url))
            browser_->setSource(url);
        else
            Support::logger().warning({"Help link outside the help", url.toString().toStdString()});
        return;
    }
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("http") || scheme == QLatin1String("mailto")) {
        if (!QDesktopServices::openUrl(url))
            Support::logger().warning({"Could not open", url.toString().toStdString()});
        return;
    }
    Support::logger().warning({"Help link not followed", url.toString().toStdString()});
}

std::string HelpWindow::currentArticle() const
{
    const QUrl source = browser_->source();
    if (!source.isLocalFile())
        return {};
    return fs::path(source.toLocalFile().toStdString()).stem().string();
}

void HelpWindow::showMissingFolder()
{
    Support::logger().warning({"The help pages are missing", folder_.string()});
    browser_->clear();
    browser_->setHtml(
        QStringLiteral("<h2>%1</h2><p>%2</p>")
            .arg(uiText("help.missing.title", "The help pages are missing", "Help window heading").toHtmlEscaped(),
                 uiText("help.missing.message",
                        "Glyphora looked for its help pages in %1, but they are not there. Installing Glyphora again "
                        "puts them back.",
                        "Help window text; the parameter is a folder")
                     .arg(QString::fromStdString(folder_.string()))
                     .toHtmlEscaped()));
}

} // namespace glyphora
