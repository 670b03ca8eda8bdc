// Activation from every control of the program: the activation dot of a grid
// cell and of a list row, and the font menu's rows. Each turns the font on
// and off again, and afterwards the library and fontconfig (a fresh fc-list
// in the test's own font configuration) agree on which files are on.

#include "AppLibraryWorld.h"
#include "ProgramSweep.h"
#include "ScratchPreferences.h"
#include "SweepStates.h"
#include "library/Container.h"
#include "storage/Database.h"
#include "library/Tag.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "ui/grid/qt/GridCell.h"
#include "ui/grid/qt/GridView.h"
#include "lists/qt/FontTableModel.h"
#include "lists/qt/FontTableOutlineDelegate.h"
#include "lists/qt/GridController.h"
#include "window/qt/OverviewTableController.h"

#include <QMenu>
#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// The library's font files that fontconfig lists now, read by a new process
// as any other program of the desktop would.
std::set<fs::path> filesFontconfigLists(const std::set<fs::path>& libraryFiles)
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format=%{file}\\n")});
    EXPECT_TRUE(list.waitForFinished(30000));
    std::set<fs::path> listed;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        std::error_code error;
        const fs::path file = fs::canonical(fs::path(line.toStdString()), error);
        if (!error && libraryFiles.count(file))
            listed.insert(file);
    }
    return listed;
}

struct Agreement {
    std::set<fs::path> library;
    std::set<fs::path> fontconfig;
};

// The files the library holds active (lastingly or for the session) and
// those fontconfig lists.
Agreement agreement(AppLibraryWorld& world)
{
    std::set<std::string> active = testing::taggedFontIDs(world.library.configuration(), Tag::active());
    const std::set<std::string> session = testing::taggedFontIDs(world.library.configuration(), Tag::tempActive());
    active.insert(session.begin(), session.end());
    Agreement seen;
    std::set<fs::path> all;
    auto db = Database::open(world.library.configuration());
    for (const ManagedFont& font : world.library.fonts()) {
        const fs::path file = fs::canonical(font.fileURL(*db).value());
        all.insert(file);
        if (active.count(font.id))
            seen.library.insert(file);
    }
    seen.fontconfig = filesFontconfigLists(all);
    return seen;
}

using Kind = CellConfig::Activation::Kind;

// The activation the list's first row shows.
bool listRowShows(AppLibraryWorld& world, Kind kind)
{
    auto* table = dynamic_cast<OverviewTableController*>(
        world.coordinator->overviewCoordinator()->overview->controller().get());
    if (!table || table->tableModel().rowCount() == 0)
        return false;
    const QVariant shown =
        table->tableModel().index(0, 0).data(FontTableModel::activationRole);
    return shown.canConvert<CellConfig::Activation>() && shown.value<CellConfig::Activation>().kind == kind;
}

enum class Control { gridDot, listDot, fontMenu };

struct ActivationCase {
    Control control;
    const char* name;
};

const ActivationCase activationCases[] = {
    {Control::gridDot, "GridCellDot"},
    {Control::listDot, "ListRowDot"},
    {Control::fontMenu, "FontMenu"},
};

class AppActivationAgreement : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(AppActivationAgreement, TheLibraryAndFontconfigAgreeAfterEachSwitch)
{
    const Control control = GetParam().control;
    const bool list = control == Control::listDot;
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(std::vector<std::string>{"GlyphoraTestCFF-Regular.otf"}, nullptr,
                                                   [list] {
                                                       Preferences& prefs = Preferences::shared();
                                                       prefs.set(false, Preferences::collapseFamilies());
                                                       prefs.set(false, Preferences::preferTemporaryActivation());
                                                       Overview::save(list ? Overview::Display::list
                                                                           : Overview::Display::grid,
                                                                      prefs);
                                                   });
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    const ManagedFont font = world->library.fonts().front();
    const fs::path file = fs::canonical(font.fileURL(*Database::open(world->library.configuration())).value());
    ASSERT_TRUE(agreement(*world).library.empty());
    ASSERT_TRUE(agreement(*world).fontconfig.empty());

    auto flip = [&](bool on) {
        switch (control) {
        case Control::gridDot: {
            GridController* grid = testing::sweepGrid(*world);
            ASSERT_TRUE(grid);
            GridCell& cell = *grid->gridView().visibleCells().front();
            cell.delegate->gridCellActivationClicked(cell);
            break;
        }
        case Control::listDot: {
            OverviewTableController* table = nullptr;
            ASSERT_TRUE(testing::processEventsUntil([&] {
                table = dynamic_cast<OverviewTableController*>(
                    world->coordinator->overviewCoordinator()->overview->controller().get());
                return table && table->tableModel().rowCount() > 0;
            }));
            table->tableDelegate().toggleActivation(table->tableModel().index(0, 0));
            break;
        }
        case Control::fontMenu: {
            GridController* grid = testing::sweepGrid(*world);
            ASSERT_TRUE(grid);
            GridCell& cell = *grid->gridView().visibleCells().front();
            cell.delegate->gridCellRightClicked(cell, cell.view().mapToGlobal(QPoint(10, 10)));
            QMenu* menu = nullptr;
            ASSERT_TRUE(testing::processEventsUntil([&] {
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* shown = qobject_cast<QMenu*>(widget); shown && shown->isVisible())
                        menu = shown;
                return menu != nullptr;
            }));
            const QString title = on ? QStringLiteral("Activate") : QStringLiteral("Deactivate");
            QAction* row = nullptr;
            for (QAction* action : testing::leafItems(*menu))
                if (testing::plainTitle(action->text()) == title)
                    row = action;
            ASSERT_TRUE(row) << title.toStdString();
            row->trigger();
            menu->close();
            break;
        }
        }
    };

    flip(true);
    const std::set<fs::path> on{file};
    EXPECT_TRUE(testing::processEventsUntil([&] { return agreement(*world).library == on; }))
        << "the library holds the font active";
    EXPECT_EQ(agreement(*world).fontconfig, on) << "fontconfig lists the file";

    // The dot switches by what the row shows: a click before the row shows
    // the font on would turn it on once more.
    if (list) {
        EXPECT_TRUE(testing::processEventsUntil([&] { return listRowShows(*world, Kind::full); }))
            << "the row shows the font on";
    }
    flip(false);
    EXPECT_TRUE(testing::processEventsUntil([&] { return agreement(*world).library.empty(); }))
        << "the library holds the font off";
    EXPECT_TRUE(agreement(*world).fontconfig.empty()) << "fontconfig lists it no more";
    ASSERT_TRUE(janitor.closeAll());
}

INSTANTIATE_TEST_SUITE_P(Controls, AppActivationAgreement, ::testing::ValuesIn(activationCases),
                         [](const ::testing::TestParamInfo<ActivationCase>& info) { return info.param.name; });

// A face of the system's font folders in three formats (OpenType, .t1, .pfb,
// as a distribution ships C059), of which the library holds the OpenType
// file. Deactivating the face takes its name from every other program (a
// fresh fc-list lists none of the three files), and activating it brings the
// three back.
TEST(AppActivationNamesakes, DeactivatingASystemFaceSwitchesOffItsNamesakesAndActivatingBringsThemBack)
{
    testing::resetSharedPreferences();
    auto world = std::make_unique<AppLibraryWorld>(std::vector<std::string>{"GlyphoraTestCFF-Regular.otf"});
    testing::WindowJanitor janitor(world->window(), testing::WindowJanitor::Answer::firstButton);
    const ManagedFont font = world->library.fonts().front();
    const fs::path face = fs::canonical(font.fileURL(*Database::open(world->library.configuration())).value());
    auto activationLog = [&] {
        std::string found;
        for (const std::string& line : world->log.lines())
            if (line.find("ctivat") != std::string::npos || line.find("same name") != std::string::npos)
                found += line + "\n";
        return found;
    };
    // The library's folder becomes a font folder of the system's, one the user may change.
    const fs::path folder = face.parent_path();
    const fs::path type1 = testing::fixture("fontface/GlyphoraTestCFF-Type1.pfb");
    fs::copy_file(type1, folder / "GlyphoraTestCFF-Regular.t1");
    fs::copy_file(type1, folder / "GlyphoraTestCFF-Regular.pfb");
    const FontRegistry::Locations locations = FontRegistry::Locations::standard();
    const fs::path conf = locations.configFile.parent_path() / "50-test-system.conf";
    testing::writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder.string() + "</dir></fontconfig>\n");
    FontRegistry(locations).refresh();
    const std::set<fs::path> all{face, folder / "GlyphoraTestCFF-Regular.t1", folder / "GlyphoraTestCFF-Regular.pfb"};
    ASSERT_EQ(filesFontconfigLists(all), all);

    world->coordinator->fontDelegate()->apply(Tag::inverse(Tag::active()), std::vector<std::string>{font.id});
    EXPECT_TRUE(testing::processEventsUntil([&] { return world->log.count("Deactivated, success: 1") == 1; }))
        << activationLog();
    // The namesakes go off after the face, before the command ends.
    EXPECT_TRUE(testing::processEventsUntil([&] { return filesFontconfigLists(all).empty(); }))
        << "no other program offers the name" << activationLog();

    world->coordinator->fontDelegate()->apply(Tag::active(), std::vector<std::string>{font.id});
    EXPECT_TRUE(testing::processEventsUntil([&] { return filesFontconfigLists(all) == all; }))
        << "the three files are back" << activationLog();
    ASSERT_TRUE(janitor.closeAll());
    std::error_code ignored;
    fs::remove(conf, ignored);
    world.reset();
    FontRegistry(locations).refresh();
}

} // namespace
} // namespace glyphora
