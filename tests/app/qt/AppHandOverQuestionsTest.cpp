// Files handed over by second starts of the program while a question is
// open: one question shows at a time. The one on screen has the keys:
// Return gives its default answer (the import goes ahead), Space presses the
// answer that has the focus (the default too) and Escape gives its last
// (nothing is imported). The hand-overs that came meanwhile ask one after the
// other once the first question has ended, and their questions answer the keys
// as well.

#include "AppLibraryWorld.h"
#include "ImportFixtures.h"
#include "app/qt/InstanceServer.h"
#include "base/paths/ProcessLock.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace glyphora {
namespace {

namespace fs = std::filesystem;

// The program's questions on screen.
std::vector<QDialog*> shownQuestions()
{
    std::vector<QDialog*> shown;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            shown.push_back(dialog);
    return shown;
}

// A second start: hands the files over the socket, from a thread of its own
// as from a process of its own.
void handOver(const fs::path& socket, const fs::path& file)
{
    bool handed = false;
    std::thread start([&] { handed = InstanceServer::forward(socket, {file}); });
    // The program serves the socket from its event loop meanwhile.
    testing::processEventsUntil([&] { return handed; }, 10000);
    start.join();
    ASSERT_TRUE(handed) << file;
}

} // namespace

TEST(AppHandOverQuestions, OneQuestionAtATimeAndEachAnswersReturnSpaceAndEscape)
{
    AppLibraryWorld w;
    ASSERT_TRUE(testing::processEventsUntil([&] { return w.log.count("Synchronizing done") > 0; }));
    const fs::path folder = testing::scratchFolder("handover");
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path first = testing::copyFont("GlyphoraTestWide-Regular.ttf", folder / "first");
    const fs::path second = testing::copyFont("GlyphoraTestSymbol-Regular.ttf", folder / "second");
    const fs::path third = testing::copyFont("GlyphoraTestColor-Regular.ttf", folder / "third");
    const auto holds = [&](const char* part) {
        const auto fonts = w.library.fonts();
        return std::any_of(fonts.begin(), fonts.end(),
                           [&](const ManagedFont& font) { return font.name.find(part) != std::string::npos; });
    };
    ASSERT_FALSE(holds("Wide"));
    ASSERT_FALSE(holds("Symbol"));
    ASSERT_FALSE(holds("Color"));

    // The running program's side of the socket: what a second start hands
    // over comes to the window and is opened, as the program does.
    ProcessLock lock(folder / "library.lock");
    ASSERT_EQ(lock.tryLock(), ProcessLock::State::held);
    const fs::path socket = folder / "instance";
    InstanceServer server(socket, [&](const std::vector<fs::path>& files) {
        w.coordinator->showMainWindow();
        w.coordinator->open(files, std::nullopt);
    });
    ASSERT_TRUE(server.listen(lock));

    // Each hand-over's files reach the import, which asks.
    const auto opened = [&] { return w.log.count("Importing, 1, urls"); };
    const std::size_t before = opened();
    ASSERT_NO_FATAL_FAILURE(handOver(socket, first));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !shownQuestions().empty(); })) << "no question";
    // Two more hand-overs arrive while the first question is open.
    ASSERT_NO_FATAL_FAILURE(handOver(socket, second));
    ASSERT_NO_FATAL_FAILURE(handOver(socket, third));
    ASSERT_TRUE(testing::processEventsUntil([&] { return opened() == before + 3; }));
    QCoreApplication::processEvents();
    std::vector<QDialog*> shown = shownQuestions();
    ASSERT_EQ(shown.size(), 1u) << "questions on screen at once";

    // The question has the keys: Return imports.
    QDialog* question = shown.front();
    QApplication::setActiveWindow(question);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == question;
    })) << "the question has not the focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return holds("Wide"); })) << "Return did not import";

    // Then the second start's question, whose Escape imports nothing.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        shown = shownQuestions();
        return shown.size() == 1 && shown.front() != question;
    })) << "the second question did not come";
    question = shown.front();
    QApplication::setActiveWindow(question);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == question;
    })) << "the second question has not the focus";
    QPointer<QDialog> asked = question;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !asked || !asked->isVisible(); })) << "Escape left it open";

    // Then the third's, alone on screen, whose Space on its focused answer imports.
    ASSERT_TRUE(testing::processEventsUntil([&] {
        shown = shownQuestions();
        return shown.size() == 1 && shown.front() != asked.data();
    })) << "the third question did not come";
    question = shown.front();
    QApplication::setActiveWindow(question);
    ASSERT_TRUE(testing::processEventsUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus->window() == question;
    })) << "the third question has not the focus";
    QPointer<QDialog> last = question;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(testing::processEventsUntil([&] { return holds("Color"); })) << "Space did not import";
    ASSERT_TRUE(testing::processEventsUntil([&] { return !last || !last->isVisible(); }));
    EXPECT_TRUE(shownQuestions().empty());
    // Long enough for an import that Escape had let go ahead to land.
    EXPECT_FALSE(testing::processEventsUntil([&] { return holds("Symbol"); }, 2000));
}

} // namespace glyphora
