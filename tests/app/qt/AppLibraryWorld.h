#pragma once
// The program's coordinator started over a temporary library, with its main
// window shown: what the app's view tests drive.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "qt/TemporaryLibrary.h"
#include "ui/theme/ThemeManager.h"
#include "sidebar/qt/SidebarModel.h"
#include "sidebar/qt/SidebarOutlineView.h"
#include "window/qt/MainWindow.h"

#include <QLabel>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

struct AppLibraryWorld {
    testing::LogCapture log;
    testing::TemporaryLibrary library;
    std::shared_ptr<DesktopCoordinatorFactory> factory = std::make_shared<DesktopCoordinatorFactory>();
    std::shared_ptr<AppCoordinator> coordinator;

    // `prepare` runs before the program starts (preferences it reads at start).
    // `configure` completes the coordinator's environment at each start.
    explicit AppLibraryWorld(const std::vector<std::string>& fonts = testing::TemporaryLibrary::defaultFonts(),
                             std::shared_ptr<ThemeManager> themes = nullptr, const std::function<void()>& prepare = {},
                             std::function<void(AppCoordinator::Environment&)> configure = {})
        : library(fonts), configure_(std::move(configure))
    {
        this->themes = std::move(themes);
        factory->setThemeManager(this->themes);
        // Only the fixture's fonts: the start-up sync would otherwise import
        // the system's fonts at a moment that depends on the machine's load.
        Preferences::shared().set(false, Preferences::importSystemFonts());
        forgetActivations();
        if (prepare)
            prepare();
        start();
    }
    ~AppLibraryWorld() { stop(); }

    // Quits the program and starts it again over the same library and preferences.
    void restart()
    {
        stop();
        factory = std::make_shared<DesktopCoordinatorFactory>();
        factory->setThemeManager(themes);
        start();
    }

    void start()
    {
        AppCoordinator::Environment environment;
        environment.factory = factory;
        const std::filesystem::path file = library.configuration().file;
        environment.openStore = [file] { return PersistentStore(std::nullopt, file).create(); };
        if (configure_)
            configure_(environment);
        coordinator = AppCoordinator::make(std::move(environment));
        // The imports and the settings join the window as the application joins them.
        factory->connectImports(coordinator);
        factory->connectSettings(coordinator);
        coordinator->start();
        coordinator->showMainWindow();
        window().resize(880, 600);
        outline().setActiveWindowCheck([] { return true; });
    }
    void stop()
    {
        // The start-up synchronisation ends before its store goes.
        testing::processEventsUntil([&] { return log.count("Synchronizing done") >= starts; });
        window().close();
        coordinator.reset();
        ++starts;
        // The next program of this test process launches as for the first time.
        Preferences::shared().storage()->remove(MainWindow::frameAutosaveName);
    }
    std::size_t starts = 1;

    // The desktop's font folders outlive a program of this test process: the
    // next one starts with no font on that an earlier one turned on.
    static void forgetActivations()
    {
        const FontRegistry::Locations locations = FontRegistry::Locations::standard();
        std::error_code ignored;
        std::filesystem::remove_all(locations.persistentFolder, ignored);
        if (locations.sessionFolder)
            std::filesystem::remove_all(*locations.sessionFolder, ignored);
        std::filesystem::remove(locations.configFile, ignored);
    }
    std::shared_ptr<ThemeManager> themes;
    std::function<void(AppCoordinator::Environment&)> configure_;

    MainWindow& window() const { return *factory->mainWindow()->widget(); }
    SidebarOutlineView& outline() const { return factory->sidebarPane()->outline(); }
    std::vector<Tag> shownTags() const { return coordinator->overviewCoordinator()->overview->source().tags; }

    // The row showing the tag; -1 when none does.
    int row(const Tag& tag) const
    {
        for (int row = 0; row < outline().numberOfRows(); ++row) {
            const auto node = outline().sidebarModel()->node(outline().indexForRow(row));
            if (node && node->tag() && *node->tag() == tag)
                return row;
        }
        return -1;
    }

    // The texts of the window's labels that show, as a user reads them.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (QLabel* label : window().findChildren<QLabel*>())
            if (label->isVisibleTo(&window()) && !label->text().isEmpty())
                texts << label->text();
        return texts;
    }

    void click(const Tag& tag, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QRect cell = outline().cellRect(outline().indexForRow(row(tag)));
        QTest::mouseClick(outline().viewport(), Qt::LeftButton, modifiers, QPoint(cell.left() + 30, cell.center().y()));
    }
};

} // namespace glyphora
