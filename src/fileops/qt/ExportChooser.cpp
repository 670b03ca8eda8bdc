#include "fileops/qt/ExportChooser.h"

#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "backups/qt/BackupSavePanel.h"
#include "ui/base/qt/UiText.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>

namespace glyphora {

ExportChooser::ExportChooser(std::weak_ptr<TargetFontsProviding> provider, std::shared_ptr<Alerting> alerter,
                             ExportAction::Desktop desktop, QObject* parent)
    : QObject(parent), provider_(std::move(provider)), alerter_(std::move(alerter)), desktop_(std::move(desktop))
{
    makeAction_ = [this] { return std::make_shared<ExportAction>(alerter_, desktop_); };
}

QString ExportChooser::exportTitle(std::optional<std::size_t> count)
{
    if (count && *count == 1)
        return uiText("export.menu.fonts.title.count.one", "Export 1 Font...",
                      "Menu item exporting the file of the one target font");
    if (count && *count > 1)
        return uiText("export.menu.fonts.title.count", "Export %d Fonts...",
                      "Menu item exporting the files of the target fonts, with their number (more than 1)")
            .replace(QStringLiteral("%d"), QLocale().toString(qulonglong(*count)));
    return uiText("export.menu.fonts.title", "Export Fonts...", "Menu item exporting the files of the target fonts");
}

QMenu* ExportChooser::makeMenu(bool isMain, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    std::optional<std::size_t> count;
    if (auto provider = provider_.lock())
        count = provider->fonts().size();

    QAction* exportItem = menu->addAction(exportTitle(count));
    exportItem->setObjectName(QString::fromUtf8(exportItemName));
    exportItem->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    connect(exportItem, &QAction::triggered, this, [this] { exportFonts(); });

    QAction* backupItem = menu->addAction(
        uiText("export.menu.tags.title", "Back Up Tags...", "Menu item writing a backup of the whole library"));
    backupItem->setObjectName(QString::fromUtf8(backupItemName));
    connect(backupItem, &QAction::triggered, this, [this] { backupLibrary(); });

    if (isMain)
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(*menu); });
    return menu;
}

void ExportChooser::backupLibrary()
{
    auto exporter = std::make_shared<exchange::BackupExporter>(
        Preferences::shared().boolValue(Preferences::prettyTagExport()), std::make_shared<exchange::StorageBackup>());
    exchange::BackupSavePanel::chooseAndWrite(std::move(exporter), std::string(), QApplication::activeWindow(), alerter_);
}

void ExportChooser::installMenu(QAction* slot)
{
    if (!slot)
        return;
    QMenu* menu = makeMenu(true, qobject_cast<QWidget*>(slot->parent()));
    slot->setMenu(menu);
    slot->setEnabled(true);
}

void ExportChooser::menuNeedsUpdate(QMenu& menu)
{
    std::optional<std::size_t> count;
    bool asked = false;
    if (auto provider = provider_.lock()) {
        count = provider->fonts().size();
        asked = true;
    }
    for (QAction* item : menu.actions()) {
        if (item->objectName() != QString::fromUtf8(exportItemName))
            continue;
        item->setText(exportTitle(count));
        item->setEnabled(!(asked && count == 0u));
    }
    // Enabled again once the menu is gone, so that the shortcut still
    // reaches exportFonts(), which decides again.
    connect(&menu, &QMenu::aboutToHide, this, [&menu] {
        for (QAction* item : menu.actions())
            if (item->objectName() == QString::fromUtf8(exportItemName))
                item->setEnabled(true);
    }, Qt::SingleShotConnection);
}

void ExportChooser::exportFonts()
{
    std::vector<ManagedFont> fonts;
    if (auto provider = provider_.lock())
        fonts = provider->fonts();
    if (fonts.empty()) {
        Support::logger().warning({"No fonts to export"});
        return;
    }
    makeAction_()->start(fonts);
}

} // namespace glyphora
