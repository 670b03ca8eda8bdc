// The folder panels offscreen: what each kind of panel reports, the options
// accessory driving the hidden-files filter, and the message accessory that
// keeps the dialog to the known folder.

#include "qt/SaveShot.h"
#include "TestEnvironment.h"
#include "app/qt/FilePanel.h"
#include "foundation/Preferences.h"
#include "platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct PanelAnswer {
    bool called = false;
    std::vector<fs::path> chosen;
    DirectoryOptions options;
};

class FilePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::canonical(testing::makeTempDir("panels"));
        fs::create_directories(root / "Fonts" / "Serif");
        fs::create_directories(root / ".hidden");
        Preferences::shared().set(std::optional<std::string>(root.string()), Preferences::directoryPath());
    }

    // Opens the panel and answers it with the folder (none cancels).
    PanelAnswer run(FilePanel& panel, const FileAccessRequest& request, std::optional<fs::path> choose,
                    const std::function<void(QFileDialog*)>& before = nullptr)
    {
        PanelAnswer answer;
        panel.requestAccess(request, [&](std::vector<fs::path> chosen, DirectoryOptions options) {
            answer.called = true;
            answer.chosen = std::move(chosen);
            answer.options = options;
        });
        QFileDialog* dialog = panel.openDialog();
        EXPECT_TRUE(dialog);
        if (!dialog)
            return answer;
        EXPECT_FALSE(answer.called); // never before the call returned
        if (before)
            before(dialog);
        if (choose) {
            dialog->setDirectory(QString::fromStdString(choose->parent_path().string()));
            dialog->selectFile(QString::fromStdString(choose->string()));
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        drainMainQueue([&] { return answer.called; }, 5000ms);
        return answer;
    }

    fs::path root;
};

TEST_F(FilePanelTest, ALastPanelReportsItsCheckboxesAndRemembersTheFolder)
{
    FilePanel panel;
    FileAccessRequest request{StartDir::last(), "Choose folder", "Select which folder you want to import.", "Import",
                              true};
    const PanelAnswer answer = run(panel, request, root / "Fonts", [&](QFileDialog* dialog) {
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), root);
        auto* accessory = dialog->findChild<FilePanelAccessoryView*>();
        ASSERT_TRUE(accessory);
        EXPECT_TRUE(accessory->recursiveCheckbox()->isChecked());
        // Skipping hidden files off shows them.
        EXPECT_FALSE(dialog->filter().testFlag(QDir::Hidden));
        accessory->skipHiddenCheckbox()->click();
        EXPECT_TRUE(dialog->filter().testFlag(QDir::Hidden));
        dialog->resize(760, 480);
        testing::saveShot(*dialog, QStringLiteral("folder-panel-options"));
    });
    ASSERT_TRUE(answer.called);
    EXPECT_EQ(answer.chosen, std::vector<fs::path>{root / "Fonts"});
    EXPECT_EQ(answer.options.rawValue, 5);
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::directoryPath()), (root / "Fonts").string());

    // Cancelled: no folders, and the remembered folder stays.
    const PanelAnswer cancelled = run(panel, request, std::nullopt);
    ASSERT_TRUE(cancelled.called);
    EXPECT_TRUE(cancelled.chosen.empty());
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::directoryPath()), (root / "Fonts").string());
}

TEST_F(FilePanelTest, AForcedPanelReportsTheOptionsItWasGivenAndShowsOnlyTheWayToItsFolder)
{
    FilePanel panel;
    const fs::path target = root / "Fonts";
    FileAccessRequest request{StartDir::forced(target, DirectoryOptions(5)), "",
                              "Press 'Import' to import the fonts.", "Import", true};
    const PanelAnswer answer = run(panel, request, target, [&](QFileDialog* dialog) {
        auto* message = dialog->findChild<FilePanelAccessoryMessage*>();
        ASSERT_TRUE(message);
        EXPECT_EQ(message->allowed(), std::vector<fs::path>{target});
        EXPECT_TRUE(message->allows(target));
        EXPECT_FALSE(message->allows(root / ".hidden"));
        EXPECT_FALSE(message->allows(target / "Serif"));
        EXPECT_TRUE(dynamic_cast<AllowedFoldersProxy*>(dialog->proxyModel()));
    });
    ASSERT_TRUE(answer.called);
    EXPECT_EQ(answer.options.rawValue, 5);
    // Only `last` panels remember.
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::directoryPath()), root.string());
}

TEST(FilePanelAccessoryView, ReportsItsBoxesAtOnceAndOnEveryClick)
{
    std::vector<std::int64_t> heard;
    FilePanelAccessoryView none(DirectoryOptions(0), [&](DirectoryOptions options) { heard.push_back(options.rawValue); });
    FilePanelAccessoryView all(DirectoryOptions(7), [&](DirectoryOptions options) { heard.push_back(options.rawValue); });
    EXPECT_EQ(heard, (std::vector<std::int64_t>{0, 7}));
    all.skipPackagesCheckbox()->click();
    EXPECT_EQ(heard.back(), 3);
    EXPECT_EQ(all.options().rawValue, 3);
}

} // namespace
} // namespace glyphora
