#include "app/qt/DesktopFileCommands.h"

#include "activation/ActionQueue.h"
#include "app/AppCoordinator.h"
#include "app/qt/ImportChooser.h"
#include "exchange/BackupExporter.h"
#include "exchange/StorageBackup.h"
#include "foundation/Preferences.h"
#include "foundation/LogWrapper.h"
#include "foundation/Result.h"
#include "foundation/Support.h"
#include "library/FontTagResolver.h"
#include "base/dispatch/DispatchQueue.h"
#include "backups/qt/BackupSavePanel.h"
#include "window/OverviewCoordinator.h"

#include <QApplication>

namespace glyphora {

std::vector<ManagedFont> OverviewTargetFonts::fonts()
{
    if (activeWindowFonts_)
        if (auto fonts = activeWindowFonts_())
            return std::move(*fonts);
    auto overview = overview_ ? overview_() : nullptr;
    if (!overview || !overview->controller())
        return {};
    return overview->controller()->selectedFonts();
}

std::vector<ManagedFont> DesktopFileCommands::storedFonts(const Tag& tag)
{
    return FontTagResolver({tag}).resolveFonts().toVector();
}

DesktopFileCommands::DesktopFileCommands(std::weak_ptr<AppCoordinator> coordinator, QPointer<ImportChooser> chooser,
                                         std::function<ExportAction::Desktop()> exportDesktop,
                                         TagFontsReader readFonts, std::optional<DispatchQueue> readQueue)
    : coordinator_(coordinator),
      chooser_(std::move(chooser)),
      exportStart_(std::make_shared<ExportStart>(ExportStart{std::move(coordinator), std::move(exportDesktop)})),
      readFonts_(std::move(readFonts)),
      readQueue_(readQueue ? *readQueue : actionQueue())
{
}

void DesktopFileCommands::importDirectory()
{
    if (chooser_)
        chooser_->importDirectory();
}

void DesktopFileCommands::relocate(const Tag& location)
{
    if (chooser_)
        chooser_->relocate(location);
}

void DesktopFileCommands::revealDirectory(const Tag& location)
{
    if (auto coordinator = coordinator_.lock())
        coordinator->revealInFinder(location);
}

void DesktopFileCommands::refresh(const Tag& source, std::function<void()> settled)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator) {
        if (settled)
            DispatchQueue::main().async(std::move(settled));
        return;
    }
    // The flows report a failure themselves; the sidebar only waits for the end.
    coordinator->refresh(source).always(DispatchQueue::main(), [settled = std::move(settled)] {
        if (settled)
            settled();
    });
}

void DesktopFileCommands::exportFonts(const Tag& tag)
{
    if (coordinator_.expired() || !exportStart_->desktop || !readFonts_)
        return;
    std::weak_ptr<ExportStart> start = exportStart_;
    readQueue_.async([start, read = readFonts_, tag] {
        std::vector<ManagedFont> fonts;
        try {
            fonts = read(tag);
        } catch (...) {
            Support::logger().warning(
                {"Could not read the fonts to export", tag.id(), errorDescription(std::current_exception())});
            return;
        }
        DispatchQueue::main().async([start, fonts = std::move(fonts)] {
            const auto held = start.lock();
            const auto coordinator = held ? held->coordinator.lock() : nullptr;
            if (!coordinator)
                return;
            std::make_shared<ExportAction>(coordinator->alerter(), held->desktop())->start(fonts);
        });
    });
}

void DesktopFileCommands::backupTag(const Tag& tag)
{
    const auto coordinator = coordinator_.lock();
    if (!coordinator)
        return;
    auto exporter = std::make_shared<exchange::BackupExporter>(
        Preferences::shared().boolValue(Preferences::prettyTagExport()),
        std::make_shared<exchange::StorageBackup>(std::vector<Tag>{tag}));
    // The tag's full name ("Clients/Acme", not "Acme"): the panel makes it a
    // safe file name.
    const std::string name = tag.kind() == Tag::Kind::custom ? tag.id() : tag.displayName();
    exchange::BackupSavePanel::chooseAndWrite(std::move(exporter), name, QApplication::activeWindow(),
                                              coordinator->alerter());
}

} // namespace glyphora
