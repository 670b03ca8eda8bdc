// The folder panels offscreen: what each kind of panel reports, the options
// accessory driving the hidden-files filter, and the message accessory that
// keeps the dialog to the known folder.

#include "qt/SaveShot.h"
#include "TestEnvironment.h"
#include "app/qt/FilePanel.h"
#include "fileops/qt/ExportDesktop.h"
#include "foundation/Preferences.h"
#include "locations/FileAccessRequesting.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QTest>

#include <cstdlib>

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

// Nothing remembered yet: Import a Folder opens in the home the session
// names ($HOME), not the one the account's entry in the user database names.
TEST_F(FilePanelTest, AFirstImportPanelOpensInTheSessionsHome)
{
    Preferences::shared().set(std::optional<std::string>(), Preferences::directoryPath());
    const fs::path home = fs::canonical(std::getenv("HOME"));
    ASSERT_NE(home, fs::path(fileaccess::accountHomeDirectory()));
    FilePanel panel;
    FileAccessRequest request{StartDir::last(), "Import a Folder", "", "Import", true};
    const PanelAnswer answer = run(panel, request, std::nullopt, [&](QFileDialog* dialog) {
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), home);
    });
    EXPECT_TRUE(answer.called);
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

// A dialog run by its caller hands over the path the user confirmed, and
// nothing when the user cancelled, always later on the main queue.
TEST_F(FilePanelTest, HandleSelectionPassesOnTheConfirmedPathOnly)
{
    struct Case {
        const char* name;
        QFileDialog::AcceptMode mode;
        QString select; // relative to root; empty selects nothing
        int result;
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"an opened folder", QFileDialog::AcceptOpen, QStringLiteral("Fonts"), QDialog::Accepted, root / "Fonts"},
        {"a file name typed to save", QFileDialog::AcceptSave, QStringLiteral("Specimen.pdf"), QDialog::Accepted,
         root / "Specimen.pdf"},
        {"cancelled with a folder selected", QFileDialog::AcceptOpen, QStringLiteral("Fonts"), QDialog::Rejected,
         std::nullopt},
        {"cancelled save", QFileDialog::AcceptSave, QStringLiteral("Specimen.pdf"), QDialog::Rejected, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
        dialog.setAcceptMode(c.mode);
        if (c.mode == QFileDialog::AcceptOpen) {
            dialog.setFileMode(QFileDialog::Directory);
            dialog.setOption(QFileDialog::ShowDirsOnly, true);
        }
        dialog.setDirectory(QString::fromStdString(root.string()));
        dialog.selectFile(c.select);
        int calls = 0;
        std::optional<fs::path> handed;
        FilePanel::handleSelection(c.result, dialog, [&](std::optional<fs::path> path) {
            ++calls;
            handed = std::move(path);
        });
        EXPECT_EQ(calls, 0); // never before the call returned
        drainMainQueue([&] { return calls > 0; }, 5000ms);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(handed, c.expected);
    }
}

// The plain folder chooser answers only a confirmed folder.
TEST_F(FilePanelTest, TheFolderChooserAnswersOnlyAConfirmedFolder)
{
    FilePanel panel;
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
        std::vector<fs::path> answers;
        panel.chooseDirectory(QStringLiteral("Choose the folder to export to."), QStringLiteral("Export"),
                              [&](fs::path folder) { answers.push_back(std::move(folder)); });
        QFileDialog* dialog = panel.openDialog();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("Export"));
        if (confirm) {
            dialog->setDirectory(QString::fromStdString(root.string()));
            dialog->selectFile(QString::fromStdString((root / "Fonts").string()));
            static_cast<QDialog*>(dialog)->accept();
        } else {
            dialog->reject();
        }
        // Whatever the dialog posted runs before this marker.
        bool marker = false;
        DispatchQueue::main().async([&] { marker = true; });
        drainMainQueue([&] { return marker && (!confirm || !answers.empty()); }, 5000ms);
        EXPECT_EQ(answers, confirm ? std::vector<fs::path>{root / "Fonts"} : std::vector<fs::path>{});
    }
}

// Each folder dialog names what it is for; none keeps Qt's "Find Directory".
TEST_F(FilePanelTest, EveryFolderDialogHasATitleOfItsOwn)
{
    struct Case {
        const char* name;
        std::function<void()> open;
        QString title;
    };
    FilePanel panel;
    const ExportAction::Desktop exporting = exportDesktop(nullptr, nullptr);
    const Case cases[] = {
        {"forced import folder",
         [&] {
             panel.requestAccess({StartDir::forced(root / "Fonts", DirectoryOptions(5)), "", "Press 'Import'.",
                                  "Import", true},
                                 [](std::vector<fs::path>, DirectoryOptions) {});
         },
         QStringLiteral("Choose a Folder")},
        {"import folder with a title",
         [&] {
             panel.requestAccess({StartDir::last(), "Choose folder", "", "Import", true},
                                 [](std::vector<fs::path>, DirectoryOptions) {});
         },
         QStringLiteral("Choose folder")},
        {"chosen folder",
         [&] { panel.chooseDirectory(QStringLiteral("Where?"), QStringLiteral("Choose"), [](fs::path) {}); },
         QStringLiteral("Choose a Folder")},
        {"export", [&] { exporting.chooseDestination("Export", [](fs::path) {}); },
         QStringLiteral("Export Fonts to a Folder")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        QFileDialog* shown = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
                shown = dialog;
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->windowTitle(), c.title);
        shown->reject();
        drainMainQueue([&] { return !shown->isVisible(); }, 5000ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(FilePanelAccessoryView, ReportsItsBoxesAtOnceAndOnEveryClick)
{
    std::vector<std::int64_t> heard;
    FilePanelAccessoryView none(DirectoryOptions(0), [&](DirectoryOptions options) { heard.push_back(options.rawValue); });
    FilePanelAccessoryView all(DirectoryOptions(7), [&](DirectoryOptions options) { heard.push_back(options.rawValue); });
    EXPECT_EQ(heard, (std::vector<std::int64_t>{0, 7}));
    all.skipHiddenCheckbox()->click();
    EXPECT_EQ(heard.back(), 5);
    EXPECT_EQ(all.options().rawValue, 5);
}

TEST(FilePanelAccessoryView, OffersNoOptionLinuxDoesNotHaveYetKeepsItsBit)
{
    for (const std::int64_t raw : {std::int64_t{3}, std::int64_t{7}}) {
        FilePanelAccessoryView view(DirectoryOptions(raw), nullptr);
        QStringList shown;
        for (const QCheckBox* box : view.findChildren<QCheckBox*>())
            shown << box->text();
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Include subfolders"), QStringLiteral("Skip hidden files")}));
        EXPECT_EQ(view.options().rawValue, raw);
    }
}

} // namespace
} // namespace glyphora
