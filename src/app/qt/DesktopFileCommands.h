#pragma once
// The sidebar's file and folder commands on the desktop: importing a folder
// and relinking a location go to the import chooser's panels, refreshing and
// revealing a location to the coordinator's location flows, and exporting a
// tag's fonts to an export action on the main window. Main thread; the
// coordinator and the chooser are held weakly, and a command whose answerer
// is gone does nothing (a refresh still settles).

#include "fileops/ExportAction.h"
#include "fileops/TargetFontsProviding.h"
#include "base/dispatch/DispatchQueue.h"
#include "sidebar/SidebarAppCommands.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class AppCoordinator;
class ImportChooser;
class OverviewCoordinator;

// The fonts the export menu works on: those of the active font window (a
// pairing window) when `activeWindowFonts` answers, else the ones selected
// in the overview that the function finds (none without an overview).
class OverviewTargetFonts final : public TargetFontsProviding {
public:
    using WindowFonts = std::function<std::optional<std::vector<ManagedFont>>()>;
    explicit OverviewTargetFonts(std::function<std::shared_ptr<OverviewCoordinator>()> overview,
                                 WindowFonts activeWindowFonts = {})
        : overview_(std::move(overview)), activeWindowFonts_(std::move(activeWindowFonts))
    {
    }
    std::vector<ManagedFont> fonts() override;

private:
    std::function<std::shared_ptr<OverviewCoordinator>()> overview_;
    WindowFonts activeWindowFonts_;
};

class DesktopFileCommands final : public SidebarFileCommands {
public:
    // Reads the fonts a tag holds now; runs on the read queue, never on the
    // main thread (a tag may hold the whole library).
    using TagFontsReader = std::function<std::vector<ManagedFont>(const Tag& tag)>;
    // The store's fonts of the tag (FontTagResolver).
    static std::vector<ManagedFont> storedFonts(const Tag& tag);

    // The tag's fonts are read on `readQueue` (the action queue, where the
    // exports of font files run) and handed back on the main queue.
    DesktopFileCommands(std::weak_ptr<AppCoordinator> coordinator, QPointer<ImportChooser> chooser,
                        std::function<ExportAction::Desktop()> exportDesktop, TagFontsReader readFonts = storedFonts,
                        std::optional<DispatchQueue> readQueue = std::nullopt);

    void importDirectory() override;
    void relocate(const Tag& location) override;
    void revealDirectory(const Tag& location) override;
    void refresh(const Tag& source, std::function<void()> settled) override;
    // The fonts the tag holds now, exported into a folder the user chooses:
    // the folder panel opens once they are read. A failed read is logged and
    // exports nothing.
    void exportFonts(const Tag& tag) override;
    // A backup of the tag with its fonts, saved where the user chooses.
    void backupTag(const Tag& tag) override;

private:
    // What the main queue needs once the fonts are read. The reading job
    // holds it weakly, so that nothing of the views is copied or let go on
    // the read queue; gone with the commands, the export is dropped.
    struct ExportStart {
        std::weak_ptr<AppCoordinator> coordinator;
        std::function<ExportAction::Desktop()> desktop;
    };

    std::weak_ptr<AppCoordinator> coordinator_;
    QPointer<ImportChooser> chooser_;
    std::shared_ptr<ExportStart> exportStart_;
    TagFontsReader readFonts_;
    DispatchQueue readQueue_;
};

} // namespace glyphora
