// The remote location's set-up dialog, its destination control and the Sync
// Options submenu, driven offscreen: the defaults, what "Download" and
// "Cancel" hand over, the warning of an unsuitable folder and the check marks
// and answers of the submenu over a real marker file.

#include "../../remote/MemoryLocations.h"
#include "../../remote/ZipFixture.h"
#include "qt/SaveShot.h"
#include "TestEnvironment.h"
#include "foundation/FileAccessor.h"
#include "remote/RemoteConfigurator.h"
#include "remote/RemoteDownloader.h"
#include "remote/RemoteManager.h"
#include "ui/controls/qt/AccessingPathControl.h"
#include "catalogue/qt/RemoteOptionsMenuView.h"
#include "catalogue/qt/SyncOptionsDialog.h"
#include "ui/menus/qt/MenuHelpers.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <deque>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Format = GoogleSourceState::ItemFormat;

// Writes the file, making its folders first.
void writeInto(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    testing::writeWholeFile(file, content);
}

struct HandedOver final : RemoteImporter {
    std::vector<std::pair<Remote, fs::path>> imported;
    std::vector<std::string> refreshed;
    void importRemote(const Remote& remote, const fs::path& folder) override { imported.emplace_back(remote, folder); }
    void refreshRemote(const Tag& location) override { refreshed.push_back(location.id()); }
};

class SyncOptionsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = testing::makeTempDir("sync-options");
        manager = std::make_shared<RemoteManager>(RemoteManager::Settings{}, std::make_shared<RemoteDownloader>(),
                                                  DirMetaManager{}, locations);
        configurator = std::make_shared<RemoteConfigurator>(manager, alerts, importer);
    }

    // Opens the dialog and ends it with the button; answers what the completion heard.
    std::optional<bool> run(const std::function<void(SyncOptionsDialog&)>& choose, bool download)
    {
        std::optional<bool> heard;
        SyncOptionsDialog* dialog = presentSyncOptions(configurator, nullptr, [&](bool handed) { heard = handed; });
        QPointer<SyncOptionsDialog> alive(dialog);
        if (choose)
            choose(*dialog);
        QTest::mouseClick(download ? dialog->downloadButton() : dialog->cancelButton(), Qt::LeftButton);
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(alive) << "the dialog deletes itself";
        return heard;
    }

    fs::path root;
    std::shared_ptr<testing::MemoryLocations> locations = std::make_shared<testing::MemoryLocations>();
    std::shared_ptr<RemoteManager> manager;
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerts = std::make_shared<glyphora::testing::ScriptedAlerts>();
    std::shared_ptr<HandedOver> importer = std::make_shared<HandedOver>();
    std::shared_ptr<RemoteConfigurator> configurator;
};

TEST_F(SyncOptionsDialogTest, OpensOnTheDefaultsAndTheDefaultFolder)
{
    SyncOptionsDialog* dialog = presentSyncOptions(configurator, nullptr, nullptr);
    dialog->resize(dialog->sizeHint());
    EXPECT_EQ(dialog->format(), Format::static_);
    EXPECT_EQ(dialog->formatPopup()->count(), 3);
    EXPECT_EQ(dialog->formatPopup()->itemText(2), "Download All");
    EXPECT_FALSE(dialog->includeForeign());
    EXPECT_TRUE(dialog->additionalLanguages()->toolTip().contains("1GB"));
    // The default folder is made and shown, held and without warning.
    const fs::path defaultFolder = RemoteManager::remoteStorageDirectory();
    EXPECT_TRUE(fs::is_directory(defaultFolder));
    ASSERT_TRUE(dialog->destination()->url());
    EXPECT_EQ(*dialog->destination()->url(), defaultFolder);
    EXPECT_FALSE(dialog->destination()->showsWarning());
    EXPECT_EQ(FileAccessor::shared()->holderCount(defaultFolder), 1);
    testing::saveShot(*dialog, "sync-options-dialog");
    dialog->reject();
    EXPECT_EQ(FileAccessor::shared()->holderCount(defaultFolder), 0);
}

TEST_F(SyncOptionsDialogTest, DownloadHandsOverTheChoicesAndCancelNothing)
{
    struct Case {
        const char* label;
        int formatIndex;
        bool foreign;
        bool download;
        std::optional<Format> format; // none: nothing handed over
    };
    const Case cases[] = {
        {"untouched", 0, false, true, Format::static_},
        {"variable with other scripts", 1, true, true, Format::variable},
        {"all", 2, false, true, Format::full},
        {"cancel", 1, true, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        importer->imported.clear();
        const auto heard = run(
            [&](SyncOptionsDialog& dialog) {
                dialog.formatPopup()->setCurrentIndex(c.formatIndex);
                dialog.additionalLanguages()->setChecked(c.foreign);
            },
            c.download);
        ASSERT_TRUE(heard);
        EXPECT_EQ(*heard, c.format.has_value());
        EXPECT_EQ(FileAccessor::shared()->holderCount(RemoteManager::remoteStorageDirectory()), 0);
        if (!c.format) {
            EXPECT_TRUE(importer->imported.empty());
            continue;
        }
        ASSERT_EQ(importer->imported.size(), 1u);
        EXPECT_EQ(importer->imported[0].second, RemoteManager::remoteStorageDirectory());
        const Remote& remote = importer->imported[0].first;
        EXPECT_EQ(remote.lastSync, Date{});
        const auto& state = dynamic_cast<const GoogleSourceState&>(*remote.state);
        EXPECT_EQ(state.preferredFormat, *c.format);
        EXPECT_EQ(state.includeForeign, c.foreign);
        EXPECT_TRUE(state.items.empty());
    }
    // Without a folder shown "Download" hands over nothing.
    const auto heard = run([](SyncOptionsDialog& dialog) { dialog.destination()->setUrl(std::nullopt); }, true);
    ASSERT_TRUE(heard);
    EXPECT_FALSE(*heard);
}

TEST_F(SyncOptionsDialogTest, TheDestinationWarnsOfAFolderWithFilesAndOffersTheDefault)
{
    const fs::path full = root / "Documents";
    writeInto(full / "letter.txt", "mine");
    SyncOptionsDialog* dialog = presentSyncOptions(configurator, nullptr, nullptr);
    AccessingPathControl& control = *dialog->destination();
    control.setUrl(full);
    EXPECT_TRUE(control.showsWarning());
    EXPECT_EQ(control.toolTip(), AccessingPathControl::warningToolTip());
    EXPECT_EQ(FileAccessor::shared()->holderCount(full), 1);
    dialog->resize(dialog->sizeHint());
    testing::saveShot(*dialog, "sync-options-dialog-warning");

    std::unique_ptr<QMenu> menu(control.makeMenu(nullptr));
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? "-" : action->text());
    ASSERT_GE(texts.size(), 5);
    EXPECT_EQ(texts.mid(1, 2), (QStringList{"Select Default Folder", "Selected folder is not empty!"}));
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    EXPECT_EQ(texts[4], "Documents");
    menu->resize(menu->sizeHint());
    testing::saveShot(*menu, "sync-options-destination-menu");

    // Choosing the shown folder itself opens no panel.
    bool panelAsked = false;
    control.chooseFolder = [&](const fs::path&) {
        panelAsked = true;
        return std::optional<fs::path>();
    };
    control.choosePathItem(full);
    EXPECT_FALSE(panelAsked);
    EXPECT_EQ(FileAccessor::shared()->holderCount(full), 1);
    control.choosePathItem(root);
    EXPECT_TRUE(panelAsked);

    control.chooseDefaultFolder();
    EXPECT_FALSE(control.showsWarning());
    EXPECT_TRUE(control.toolTip().isEmpty());
    EXPECT_EQ(FileAccessor::shared()->holderCount(full), 0);
    dialog->reject();
}

TEST_F(SyncOptionsDialogTest, TheSyncOptionsSubmenuShowsAndChangesTheMarker)
{
    const fs::path folder = root / "remote";
    fs::create_directories(folder);
    GoogleSourceState state;
    state.preferredFormat = Format::variable;
    state.includeForeign = false;
    DirMeta marker;
    marker.remote = Remote{Remote::RemoteType::Google, Date(std::chrono::seconds(1'750'000'000)),
                           std::make_shared<const GoogleSourceState>(state)};
    DirMetaManager().write(marker, folder);
    locations->storeLocations({{folder, DirectoryOptions(7), "Google"}});
    const Tag google = Tag::fromDirectoryPath("Google");

    EXPECT_EQ(makeRemoteOptionsMenu(configurator, Tag::fromDirectoryPath(root.string()), nullptr), nullptr);
    std::unique_ptr<QMenu> menu(makeRemoteOptionsMenu(configurator, google, nullptr));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->title(), "Sync Options");
    std::vector<std::pair<QString, bool>> marks;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            marks.emplace_back(action->text(), action->isChecked());
    EXPECT_EQ(marks, (std::vector<std::pair<QString, bool>>{{"Prefer Static Fonts", false},
                                                            {"Prefer Variable Fonts", true},
                                                            {"Download All", false},
                                                            {"Additional Language Fonts", false}}));
    EXPECT_TRUE(menu->actions().back()->toolTip().contains("Noto"));
    menu->resize(menu->sizeHint());
    testing::saveShot(*menu, "sync-options-menu");

    const std::string before = testing::readWholeFile(DirMetaManager().url(folder));
    alerts->answer(AlertResponse::secondButton);
    menu->actions()[2]->trigger(); // "Download All", then Cancel
    EXPECT_EQ(testing::readWholeFile(DirMetaManager().url(folder)), before);
    EXPECT_TRUE(importer->refreshed.empty());

    menu->actions().back()->trigger(); // "Additional Language Fonts", then Continue
    const GoogleSourceState after = manager->googleState(folder);
    EXPECT_TRUE(after.includeForeign);
    EXPECT_EQ(after.preferredFormat, Format::variable);
    EXPECT_EQ(importer->refreshed, std::vector<std::string>{"//Google"});
}

} // namespace
} // namespace glyphora
