#include "support/qt/SupportToolsWindow.h"

#include "foundation/Alerting.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Progression.h"
#include "foundation/Support.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/base/FolderNotShown.h"
#include "ui/theme/qt/ApplicationIcon.h"
#include "ui/controls/qt/PreferenceCheckbox.h"
#include "ui/base/qt/UiText.h"
#include "ui/frames/qt/WindowPlacer.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace glyphora {

namespace {

struct Confirmation {
    const char* tool;
    std::string title, message, proceed, cancel;
};

Confirmation confirmationFor(const std::string& tool)
{
    if (tool == "preferences")
        return {"preferences",
                uiText("support.preferences.confirm.title", "Are you sure you want to reset your Glyphora preferences?",
                       "Confirm clearing app preferences title").toStdString(),
                uiText("support.preferences.confirm.message",
                       "This will permanently destroy your app preferences. Your fonts, tags, imported locations and "
                       "font meta info will remain untouched and will not be removed.",
                       "Confirm clearing app preferences message").toStdString(),
                uiText("support.preferences.confirm.continue", "Destroy Settings", "Continue clearing app preferences")
                    .toStdString(),
                uiText("support.preferences.confirm.cancel", "Keep Settings", "Cancel clearing app preferences")
                    .toStdString()};
    if (tool == "database")
        return {"database",
                uiText("support.database.confirm.title", "Are you sure you want to reset the Glyphora database?",
                       "Confirm clearing app database title").toStdString(),
                uiText("support.database.confirm.message",
                       "This will permanently destroy all app data (tags, imported locations, font meta info). Your "
                       "fonts will remain untouched and will not be removed.",
                       "Confirm clearing app database message").toStdString(),
                uiText("support.database.confirm.continue", "Destroy Data", "Continue clearing app database")
                    .toStdString(),
                uiText("support.database.confirm.cancel", "Keep Data", "Cancel clearing app database").toStdString()};
    return {"cache",
            uiText("support.cache.confirm.title", "Are you sure you want to clear the font cache?",
                   "Confirm clearing the font cache title").toStdString(),
            uiText("support.cache.confirm.message",
                   "Programs will look for fonts afresh. Your fonts, tags, imported locations and font meta info will "
                   "remain untouched and will not be removed. Restart your programs after clearing the cache.",
                   "Confirm clearing the font cache message").toStdString(),
            uiText("support.cache.confirm.continue", "Clear Cache", "Continue clearing the font cache").toStdString(),
            uiText("confirm.cancel", "Cancel", "Cancel button").toStdString()};
}

QPushButton* toolButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setAutoDefault(false);
    return button;
}

} // namespace

SupportToolsWindow::SupportToolsWindow(Tools tools, std::shared_ptr<Alerting> alerts)
    : QWidget(nullptr, Qt::Window), tools_(std::move(tools)),
      // The questions and reports of the tools belong on this window.
      alerts_(alerts ? alerts : std::make_shared<Alerter>([this]() -> QWidget* { return this; })),
      progressSheets_(alerts ? alerts : std::make_shared<Alerter>([this]() -> QWidget* { return this; }))
{
    setWindowTitle(QStringLiteral("Glyphora tools"));
    setObjectName(QStringLiteral("SupportToolsWindow"));

    icon_ = new QLabel(this);
    const QIcon appIcon = applicationIcon();
    if (!appIcon.isNull())
        icon_->setPixmap(appIcon.pixmap(QSize(64, 64), devicePixelRatioF()));
    else
        icon_->setFixedSize(0, 0);

    warning_ = new QLabel(uiText("support.warning",
                                 "Caution: use at your own risk.\nBack up your data before you use "
                                 "these tools.",
                                 "Warning message for advanced support tools"),
                          this);
    warning_->setWordWrap(true);
    warning_->setAlignment(Qt::AlignHCenter);
    backup_ = toolButton(uiText("support.backup", "Create Tag Backup", "Advanced tools tag backup button"), this);
    showConfig_ =
        toolButton(uiText("support.config.directory", "Show Data Folder", "Advanced tools show config directory button"),
                   this);
    resetSettings_ =
        toolButton(uiText("support.reset.preferences", "Reset Settings", "Advanced tools reset preferences button"), this);
    resetDatabase_ =
        toolButton(uiText("support.reset.database", "Reset Database", "Advanced tools reset database button"), this);
    clearCache_ = toolButton(uiText("support.reset.cache", "Clear Font Cache", "Advanced tools reset font cache button"),
                             this);
    debug_ = new PreferenceCheckbox(uiText("support.debug", "Enable debug logging", "Advanced tools debug logging toggle"),
                                    Preferences::debug(), Preferences::shared(), this);
    report_ = toolButton(uiText("support.report", "Send Issue Report", "Advanced tools send issue report button"), this);
    launch_ = toolButton(uiText("support.launch", "Launch App", "Advanced tools launch app button"), this);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(8);
    stack->addWidget(warning_);
    stack->addSpacing(32 - stack->spacing());
    for (QWidget* control : {static_cast<QWidget*>(backup_), static_cast<QWidget*>(showConfig_),
                             static_cast<QWidget*>(resetSettings_), static_cast<QWidget*>(resetDatabase_),
                             static_cast<QWidget*>(clearCache_)})
        stack->addWidget(control);
    stack->addSpacing(16 - stack->spacing());
    stack->addWidget(debug_);
    stack->addWidget(report_);
    stack->addWidget(launch_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addLayout(stack);
    setFixedWidth(250 + 32);

    QObject::connect(backup_, &QPushButton::clicked, this, [this] {
        if (tools_.backup)
            tools_.backup(this);
    });
    QObject::connect(showConfig_, &QPushButton::clicked, this, [this] { showConfigDirectory(); });
    QObject::connect(resetSettings_, &QPushButton::clicked, this,
                     [this] { confirm("preferences", [] { SupportTools::resetPreferences(); }); });
    QObject::connect(resetDatabase_, &QPushButton::clicked, this,
                     [this] { confirm("database", [this] { SupportTools::resetDatabase(tools_.store); }); });
    QObject::connect(clearCache_, &QPushButton::clicked, this, [this] {
        confirm("cache", [this] { doClearFontCache(tools_.altHeld && tools_.altHeld()); });
    });
    QObject::connect(report_, &QPushButton::clicked, this, [this] {
        if (tools_.sendIssueReport)
            tools_.sendIssueReport();
    });
    QObject::connect(launch_, &QPushButton::clicked, this, [this] { launchApp(); });

    integrityCheck_ = new QAction(this);
    integrityCheck_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    integrityCheck_->setShortcutContext(Qt::WindowShortcut);
    addAction(integrityCheck_);
    QObject::connect(integrityCheck_, &QAction::triggered, this, [this] { checkIntegrity(); });
}

void SupportToolsWindow::setContentSize(int width, int height) { resize(width, height); }

void SupportToolsWindow::center()
{
    windowplacer::place(*this, true);
}

void SupportToolsWindow::showWindow()
{
    adjustSize();
    center();
    show();
    raise();
    activateWindow();
}

void SupportToolsWindow::confirm(const char* tool, std::function<void()> work)
{
    const Confirmation texts = confirmationFor(tool);
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = texts.title;
    alert.informativeText = texts.message;
    alert.buttons = {texts.proceed, texts.cancel};
    // Each tool destroys something: Return keeps it.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    std::weak_ptr<bool> alive = alive_;
    alerts_->show(alert, std::nullopt, [alive, work = std::move(work)](AlertResponse response) {
        if (alive.lock() && response.code == AlertResponse::firstButton)
            work();
    });
}

void SupportToolsWindow::doClearFontCache(bool clearSystem)
{
    Support::logger().warning({"Clearing font cache..."});
    std::weak_ptr<bool> alive = alive_;
    auto processes = tools_.processes;
    // Rebuilding the cache takes seconds, on a thread of its own: the sheet
    // shows on this window until it is done, and the outcome follows it.
    auto progress = Progression::make(1);
    progressSheets_->showProgress(
        uiText("support.cache.progress.title", "Clearing Font Cache", "Progress of clearing the font cache").toStdString(),
        uiText("support.cache.progress.message", "Rebuilding the font cache. Please wait...",
               "Progress of clearing the font cache")
            .toStdString(),
        progress);
    SupportTools::clearFontCache(
        processes, clearSystem ? SupportTools::CacheHandler::clearAll : SupportTools::CacheHandler::clear,
        [this, alive, progress](std::optional<std::string> failure) {
            progress->increment();
            if (!alive.lock())
                return;
            Alert alert;
            if (failure) {
                Support::logger().error({"Failed clearing font cache", *failure});
                alert.style = Alert::Style::critical;
                alert.messageText =
                    uiText("support.cache.fail.title", "Could not clear the font cache", "Clearing cache failed title")
                        .toStdString();
                alert.informativeText = *failure;
                alerts_->show(alert, std::nullopt, [](AlertResponse) {});
                return;
            }
            Support::logger().debug({"Cleared font cache"});
            alert.style = Alert::Style::informational;
            alert.messageText =
                uiText("support.cache.success.title", "Font cache cleared", "Clearing cache success title").toStdString();
            // On Linux nothing needs a restart of the computer: a program reads
            // the fonts again when it starts.
            alert.informativeText = uiText("support.cache.success.message",
                                           "Quit and reopen your programs to see your fonts as they are now.",
                                           "Clearing cache success message")
                                        .toStdString();
            alerts_->show(alert, std::nullopt, [](AlertResponse) {});
        });
}

void SupportToolsWindow::checkIntegrity()
{
    const DatabaseConfiguration library =
        tools_.library ? tools_.library() : DatabaseConfiguration::defaultConfiguration();
    Alert alert;
    alert.style = Alert::Style::informational;
    // The two outcomes read the same in every language.
    alert.messageText = SupportTools::checkIntegrity(library);
    alerts_->show(alert, std::nullopt, [](AlertResponse) {});
}

void SupportToolsWindow::showConfigDirectory()
{
    if (!tools_.configFolder.empty() && tools_.revealer && tools_.revealer->showItems({tools_.configFolder}))
        return;
    reportFolderUnavailable(tools_.configFolder);
}

void SupportToolsWindow::reportFolderUnavailable(const std::filesystem::path& folder)
{
    Support::logger().warning({"Could not show config directory", folder.string()});
    alerts_->show(folderNotShownAlert(folder), std::nullopt, [](AlertResponse) {});
}

void SupportToolsWindow::launchApp()
{
    Support::logger().info({"Launching app..."});
    if (!tools_.launchApp || !tools_.launchApp()) {
        Support::logger().error({"Could not launch app"});
        return;
    }
    if (tools_.quit)
        QMetaObject::invokeMethod(this, [quit = tools_.quit] { quit(); }, Qt::QueuedConnection);
}

} // namespace glyphora
