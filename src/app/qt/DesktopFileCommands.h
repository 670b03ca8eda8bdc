#pragma once
// The sidebar's file and folder commands on the desktop: importing a folder
// and relinking a location go to the import chooser's panels, refreshing and
// revealing a location to the coordinator's location flows, and exporting a
// tag's fonts to an export action on the main window. Main thread; the
// coordinator and the chooser are held weakly, and a command whose answerer
// is gone does nothing (a refresh still settles).

#include "fileops/ExportAction.h"
#include "fileops/TargetFontsProviding.h"
#include "sidebar/SidebarAppCommands.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace glyphora {

class AppCoordinator;
class ImportChooser;
class OverviewCoordinator;

// The fonts the export menu works on: the ones selected in the overview that
// the function finds (none without an overview).
class OverviewTargetFonts final : public TargetFontsProviding {
public:
    explicit OverviewTargetFonts(std::function<std::shared_ptr<OverviewCoordinator>()> overview)
        : overview_(std::move(overview))
    {
    }
    std::vector<ManagedFont> fonts() override;

private:
    std::function<std::shared_ptr<OverviewCoordinator>()> overview_;
};

class DesktopFileCommands final : public SidebarFileCommands {
public:
    DesktopFileCommands(std::weak_ptr<AppCoordinator> coordinator, QPointer<ImportChooser> chooser,
                        std::function<ExportAction::Desktop()> exportDesktop);

    void importDirectory() override;
    void relocate(const Tag& location) override;
    void revealDirectory(const Tag& location) override;
    void refresh(const Tag& source, std::function<void()> settled) override;
    // The fonts the tag holds now, exported into a folder the user chooses.
    void exportFonts(const Tag& tag) override;

private:
    std::weak_ptr<AppCoordinator> coordinator_;
    QPointer<ImportChooser> chooser_;
    std::function<ExportAction::Desktop()> exportDesktop_;
};

} // namespace glyphora
