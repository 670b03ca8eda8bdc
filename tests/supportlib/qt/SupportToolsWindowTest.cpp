#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "storage/DatabaseConfiguration.h"
#include "support/qt/SupportToolsWindow.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "qt/ScriptedDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QAction>
#include <QCheckBox>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using namespace glyphora;

namespace {

class FakeProcesses final : public ProcessRunning {
public:
    std::optional<int> run(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::lock_guard lock(mutex_);
        calls.push_back(program);
        for (const auto& argument : arguments)
            calls.back() += " " + argument;
        return 0;
    }
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex_);
        return calls;
    }
    std::vector<std::string> calls;

private:
    std::mutex mutex_;
};

// A program that runs until the test lets it end.
class HeldProcesses final : public ProcessRunning {
public:
    std::optional<int> run(const std::string&, const std::vector<std::string>&) override
    {
        std::unique_lock lock(mutex_);
        started_ = true;
        released_.wait(lock, [this] { return release_; });
        return 0;
    }
    bool started()
    {
        std::lock_guard lock(mutex_);
        return started_;
    }
    void release()
    {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool started_ = false;
    bool release_ = false;
};

class RecordingRevealer final : public ItemRevealing {
public:
    bool showItems(const std::vector<std::filesystem::path>& items) override
    {
        shown.push_back(items);
        return answer;
    }
    std::vector<std::vector<std::filesystem::path>> shown;
    // Whether a file manager or the folder's handler could be asked.
    bool answer = true;
};

struct ToolsWorld {
    std::filesystem::path folder = glyphora::testing::makeTempDir("tools");
    std::filesystem::path store = folder / "library.sqlite";
    std::shared_ptr<FakeProcesses> processes = std::make_shared<FakeProcesses>();
    std::shared_ptr<RecordingRevealer> revealer = std::make_shared<RecordingRevealer>();
    std::filesystem::path configFolder = folder / "config";
    DatabaseConfiguration library;
    int backups = 0, reports = 0, launches = 0, quits = 0;
    bool launchWorks = true;

    SupportToolsWindow::Tools tools()
    {
        SupportToolsWindow::Tools tools;
        tools.backup = [this](QWidget*) { ++backups; };
        tools.configFolder = configFolder;
        tools.revealer = revealer;
        tools.library = [this] { return library; };
        tools.sendIssueReport = [this] { ++reports; };
        tools.launchApp = [this] {
            ++launches;
            return launchWorks;
        };
        tools.quit = [this] { ++quits; };
        tools.processes = processes;
        tools.store = store;
        tools.altHeld = [] { return false; };
        return tools;
    }
};

} // namespace

TEST(SupportToolsWindow, ShowsNineControlsInOrder)
{
    ToolsWorld world;
    SupportToolsWindow window(world.tools());
    window.showWindow();
    const std::vector<std::pair<QWidget*, QString>> controls{
        {window.backupButton(), "Create Tag Backup"},     {window.showConfigButton(), "Show Data Folder"},
        {window.resetSettingsButton(), "Reset Settings"}, {window.resetDatabaseButton(), "Reset Database"},
        {window.clearCacheButton(), "Clear Font Cache"},  {window.debugCheckbox(), "Enable debug logging"},
        {window.reportButton(), "Send Issue Report"},     {window.launchButton(), "Launch App"},
    };
    EXPECT_TRUE(window.warningLabel()->text().startsWith(QStringLiteral("Caution: use at your own risk.")));
    int previousBottom = window.warningLabel()->geometry().bottom();
    for (const auto& [control, title] : controls) {
        const auto* button = qobject_cast<QAbstractButton*>(control);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), title);
        EXPECT_GT(control->geometry().top(), previousBottom) << title.toStdString();
        previousBottom = control->geometry().bottom();
    }
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Glyphora tools"));
    EXPECT_EQ(window.backupButton()->width(), 250);
    // The program's icon heads the window, centred, 16 points from the top.
    QLabel* icon = window.iconLabel();
    ASSERT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->pixmap().deviceIndependentSize().toSize(), QSize(64, 64));
    EXPECT_EQ(icon->geometry().top(), 16);
    EXPECT_NEAR(icon->geometry().center().x(), window.rect().center().x(), 1);
    EXPECT_LT(icon->geometry().bottom(), window.warningLabel()->geometry().top());
    const QImage shown = window.grab(icon->geometry()).toImage();
    EXPECT_EQ(shown.pixelColor(shown.rect().center()).alpha(), 255);
    EXPECT_NE(shown.pixelColor(shown.rect().center()), window.palette().color(QPalette::Window));
    glyphora::testing::saveShot(window, QStringLiteral("support-tools"));

    window.backupButton()->click();
    window.showConfigButton()->click();
    window.reportButton()->click();
    EXPECT_EQ(world.backups, 1);
    // The folder itself is selected, not opened.
    EXPECT_EQ(world.revealer->shown, (std::vector<std::vector<std::filesystem::path>>{{world.configFolder}}));
    EXPECT_EQ(world.reports, 1);
    // The checkbox is the debug setting.
    const bool debug = Preferences::shared().boolValue(Preferences::debug());
    window.debugCheckbox()->click();
    EXPECT_NE(Preferences::shared().boolValue(Preferences::debug()), debug);
    window.debugCheckbox()->click();
}

TEST(SupportToolsWindow, EachDestructiveToolAsksFirst)
{
    struct Case {
        const char* tool;
        const char* proceed;
        const char* cancel;
    };
    for (const Case& each : std::vector<Case>{{"settings", "Destroy Settings", "Keep Settings"},
                                              {"database", "Destroy Data", "Keep Data"},
                                              {"cache", "Clear Cache", "Cancel"}}) {
        for (const bool proceed : {false, true}) {
            ToolsWorld world;
            glyphora::testing::writeFile(world.store, "db");
            Preferences::shared().set(true, Preferences::importHidden());
            SupportToolsWindow window(world.tools());
            window.showWindow();
            glyphora::testing::ScriptedDialogs dialogs;
            dialogs.press(QString::fromLatin1(proceed ? each.proceed : each.cancel));
            if (proceed && std::string(each.tool) == "cache")
                dialogs.press(QStringLiteral("OK"));
            QPushButton* button = std::string(each.tool) == "settings" ? window.resetSettingsButton()
                                  : std::string(each.tool) == "database" ? window.resetDatabaseButton()
                                                                         : window.clearCacheButton();
            button->click();
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; })) << each.tool;
            ASSERT_FALSE(dialogs.seen().empty());
            EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("Are you sure"))) << each.tool;
            const bool settingsCleared = !Preferences::shared().boolValue(Preferences::importHidden());
            const bool storeGone = !std::filesystem::exists(world.store);
            EXPECT_EQ(settingsCleared, proceed && std::string(each.tool) == "settings") << each.tool;
            EXPECT_EQ(storeGone, proceed && std::string(each.tool) == "database") << each.tool;
            if (proceed && std::string(each.tool) == "cache") {
                EXPECT_EQ(world.processes->taken(), std::vector<std::string>{"fc-cache -r"});
                // One outcome with one instruction that holds on Linux: no restart of the computer.
                const auto& last = dialogs.seen().back();
                EXPECT_TRUE(last.text.startsWith(QStringLiteral("Font cache cleared"))) << last.text.toStdString();
                EXPECT_TRUE(last.text.contains(QStringLiteral("Quit and reopen your programs")));
                for (const auto& seen : dialogs.seen())
                    EXPECT_FALSE(seen.text.contains(QStringLiteral("computer"))) << seen.text.toStdString();
            } else {
                EXPECT_TRUE(world.processes->taken().empty()) << each.tool;
            }
            Preferences::shared().set(false, Preferences::importHidden());
        }
    }
}

// Rebuilding the font cache takes seconds: while it runs a busy sheet covers
// the tools window, the program keeps answering, and once it is done the
// sheet goes and the outcome says so.
TEST(SupportToolsWindow, ClearingTheCacheShowsItsProgressUntilTheOutcome)
{
    ToolsWorld world;
    auto held = std::make_shared<HeldProcesses>();
    SupportToolsWindow::Tools tools = world.tools();
    tools.processes = held;
    SupportToolsWindow window(std::move(tools));
    window.showWindow();
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Clear Cache"));
    window.clearCacheButton()->click();

    const auto sheet = [&window]() -> QDialog* {
        for (auto* dialog : window.findChildren<QDialog*>(QStringLiteral("progressSheet")))
            if (dialog->isVisible())
                return dialog;
        return nullptr;
    };
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return held->started() && sheet() != nullptr; }));
    // On the tools window, which it keeps from a second start meanwhile.
    EXPECT_EQ(sheet()->parentWidget(), &window);
    EXPECT_EQ(sheet()->windowModality(), Qt::WindowModal);
    // The main thread is free while the cache is rebuilt.
    bool answered = false;
    QTimer::singleShot(0, &window, [&] { answered = true; });
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return answered; }));
    EXPECT_NE(sheet(), nullptr);
    ASSERT_EQ(dialogs.seen().size(), 1u);

    dialogs.press(QStringLiteral("OK"));
    held->release();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; }));
    EXPECT_TRUE(dialogs.seen().back().text.startsWith(QStringLiteral("Font cache cleared")))
        << dialogs.seen().back().text.toStdString();
    EXPECT_TRUE(glyphora::testing::waitUntil([&] { return sheet() == nullptr; }));
}

// Each destructive tool asks on its own window, and Return answers with the
// button that destroys nothing.
TEST(SupportToolsWindow, ReturnKeepsWhatEachDestructiveToolWouldDestroy)
{
    struct Case {
        const char* tool;
        const char* safe;
    };
    for (const Case& each : std::vector<Case>{{"settings", "Keep Settings"}, {"database", "Keep Data"},
                                              {"cache", "Cancel"}}) {
        SCOPED_TRACE(each.tool);
        ToolsWorld world;
        glyphora::testing::writeFile(world.store, "db");
        Preferences::shared().set(true, Preferences::importHidden());
        SupportToolsWindow window(world.tools());
        window.showWindow();
        QPushButton* button = std::string(each.tool) == "settings"   ? window.resetSettingsButton()
                              : std::string(each.tool) == "database" ? window.resetDatabaseButton()
                                                                     : window.clearCacheButton();
        button->click();
        QPointer<QDialog> question;
        ASSERT_TRUE(glyphora::testing::waitUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
                    question = dialog;
            return !question.isNull();
        }));
        EXPECT_EQ(question->parentWidget(), &window);
        QPushButton* byDefault = nullptr;
        for (QPushButton* candidate : question->findChildren<QPushButton*>())
            if (candidate->isDefault())
                byDefault = candidate;
        ASSERT_TRUE(byDefault);
        EXPECT_EQ(byDefault->text(), QString::fromLatin1(each.safe));
        QTest::keyClick(question, Qt::Key_Return);
        ASSERT_TRUE(glyphora::testing::waitUntil([&] { return question.isNull() || !question->isVisible(); }));
        EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importHidden()));
        EXPECT_TRUE(std::filesystem::exists(world.store));
        EXPECT_TRUE(world.processes->taken().empty());
        Preferences::shared().set(false, Preferences::importHidden());
    }
}

// The debug logging box and the log itself follow the preference at once,
// whether the box is clicked or Reset Settings puts every setting back.
TEST(SupportToolsWindow, DebugLoggingFollowsTheBoxAndResetSettings)
{
    enum class Turn { clickBox, resetSettings };
    for (const Turn turn : {Turn::clickBox, Turn::resetSettings}) {
        SCOPED_TRACE(turn == Turn::clickBox ? "click box" : "reset settings");
        // Debug logging on, as a user left it at the last launch.
        glyphora::testing::LogCapture log;
        ToolsWorld world;
        SupportToolsWindow window(world.tools());
        window.showWindow();
        ASSERT_TRUE(window.debugCheckbox()->isChecked());
        Support::logger().debug({"Debug line while on"});

        if (turn == Turn::clickBox) {
            QTest::mouseClick(window.debugCheckbox(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, window.debugCheckbox()->height() / 2));
        } else {
            glyphora::testing::ScriptedDialogs dialogs;
            dialogs.press(QStringLiteral("Destroy Settings"));
            window.resetSettingsButton()->click();
            ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; }));
        }
        EXPECT_FALSE(Preferences::shared().boolValue(Preferences::debug()));
        EXPECT_TRUE(glyphora::testing::waitUntil([&] { return !window.debugCheckbox()->isChecked(); }));
        Support::logger().debug({"Debug line while off"});
        Support::logger().info({"Info line while off"});
        EXPECT_EQ(log.count("Debug line while on"), 1u);
        EXPECT_EQ(log.count("Debug line while off"), 0u);
        EXPECT_EQ(log.count("Info line while off"), 1u);
    }
}

TEST(SupportToolsWindow, ResetDatabaseWarnsOncePerMissingCompanion)
{
    glyphora::testing::LogCapture log;
    ToolsWorld world;
    glyphora::testing::writeFile(world.store, "db");
    glyphora::testing::writeFile(world.store.string() + "-shm", "shm");
    SupportToolsWindow window(world.tools());
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("Destroy Data"));
    window.resetDatabaseButton()->click();
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; }));
    EXPECT_TRUE(glyphora::testing::namesIn(world.folder).empty());
    EXPECT_EQ(log.count("Removed, "), 2u);
    EXPECT_EQ(log.count("Could not remove"), 2u);
}

TEST(SupportToolsWindow, LaunchAppQuitsOnlyWhenTheNewInstanceStarted)
{
    for (const bool works : {true, false}) {
        glyphora::testing::LogCapture log;
        ToolsWorld world;
        world.launchWorks = works;
        SupportToolsWindow window(world.tools());
        window.launchButton()->click();
        glyphora::testing::waitUntil([&] { return world.quits > 0; }, std::chrono::milliseconds(works ? 10000 : 200));
        EXPECT_EQ(world.launches, 1);
        EXPECT_EQ(world.quits, works ? 1 : 0);
        EXPECT_EQ(log.count("Could not launch app"), works ? 0u : 1u);
    }
}

// Show Data Folder never does nothing: when the folder cannot be shown
// (no folder, nothing on the desktop to show it, or a file manager that
// failed after it was asked) an alert names it.
TEST(SupportToolsWindow, ShowConfigDirectorySaysSoWhenTheFolderCannotBeShown)
{
    struct Case {
        const char* name;
        bool hasFolder;
        bool revealerAnswers;
        bool alerted;
    };
    const Case cases[] = {
        {"shown", true, true, false},
        {"nothing could show it", true, false, true},
        {"no folder", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolsWorld world;
        if (!c.hasFolder)
            world.configFolder.clear();
        world.revealer->answer = c.revealerAnswers;
        SupportToolsWindow window(world.tools());
        glyphora::testing::ScriptedDialogs dialogs;
        if (c.alerted)
            dialogs.press(QStringLiteral("OK"));
        window.showConfigButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(world.revealer->shown.size(), c.hasFolder ? 1u : 0u);
        ASSERT_EQ(dialogs.seen().size(), c.alerted ? 1u : 0u);
        if (c.alerted && c.hasFolder) {
            EXPECT_TRUE(dialogs.seen()[0].text.contains(QString::fromStdString(world.configFolder.string())));
        }
    }
    // A file manager that fails later is reported the same way, by its owner.
    ToolsWorld world;
    SupportToolsWindow window(world.tools());
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("OK"));
    window.reportFolderUnavailable(world.configFolder);
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("The folder could not be shown")));
}

TEST(SupportToolsWindow, TheIntegrityCheckKeyReportsTheOutcome)
{
    ToolsWorld world;
    // No library file there: the check fails and creates none.
    world.library.file = world.folder / "absent.sqlite";
    SupportToolsWindow window(world.tools());
    window.showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(window.integrityCheckAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I));
    glyphora::testing::ScriptedDialogs dialogs;
    dialogs.press(QStringLiteral("OK"));
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(glyphora::testing::waitUntil([&] { return dialogs.answersLeft() == 0; }));
    ASSERT_EQ(dialogs.seen().size(), 1u);
    EXPECT_TRUE(dialogs.seen()[0].text.startsWith(QStringLiteral("Integrity check failed")));
    EXPECT_FALSE(std::filesystem::exists(world.library.file));
}
