// The widget tests' own helpers: waits that run events, scripted answers to
// dialogs and the library of fixture fonts.

#include "qt/EventWaits.h"
#include "qt/ScriptedDialogs.h"
#include "qt/TemporaryLibrary.h"
#include "library/Tag.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/DatabaseConfiguration.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

using namespace glyphora;
using namespace glyphora::testing;
using namespace std::chrono_literals;

TEST(WaitUntil, RunsTimersAndTheMainQueueUntilTheConditionHolds)
{
    bool timerFired = false;
    std::atomic<bool> delivered{false};
    QTimer::singleShot(20, [&] { timerFired = true; });
    std::thread([&] { DispatchQueue::main().async([&] { delivered = true; }); }).join();
    EXPECT_TRUE(waitUntil([&] { return timerFired && delivered; }));

    // A condition that never holds ends with the timeout, answering false.
    EXPECT_FALSE(waitUntil([] { return false; }, 30ms));
}

namespace {

// A naming dialog as views make them: a label, a field's worth of text and
// two buttons.
struct NamingDialog {
    QDialog dialog;
    NamingDialog()
    {
        dialog.setWindowTitle(QStringLiteral("New Collection"));
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(new QLabel(QStringLiteral("Name of the new collection:")));
        auto* buttons = new QDialogButtonBox;
        buttons->addButton(QStringLiteral("&Create"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(buttons);
    }
};

} // namespace

TEST(ScriptedDialogs, AnswersEachDialogInTurnAndRecordsWhatItSaid)
{
    ScriptedDialogs dialogs;
    dialogs.press("Quit");
    dialogs.pressEscape();
    dialogs.press("Create");

    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Glyphora"), QStringLiteral("Could not launch Glyphora"));
    alert.setInformativeText(QStringLiteral("The library file is damaged."));
    QPushButton* quit = alert.addButton(QStringLiteral("Quit"), QMessageBox::RejectRole);
    alert.addButton(QStringLiteral("Send Report"), QMessageBox::AcceptRole);
    alert.exec();
    EXPECT_EQ(alert.clickedButton(), quit);

    NamingDialog escaped;
    EXPECT_EQ(escaped.dialog.exec(), QDialog::Rejected);

    // A window-modal dialog opened without a nested loop is answered too.
    NamingDialog opened;
    int result = -1;
    QObject::connect(&opened.dialog, &QDialog::finished, [&](int code) { result = code; });
    opened.dialog.open();
    EXPECT_TRUE(waitUntil([&] { return result != -1; }));
    EXPECT_EQ(result, QDialog::Accepted);

    ASSERT_EQ(dialogs.seen().size(), 3u);
    EXPECT_EQ(dialogs.seen()[0].text, QStringLiteral("Could not launch Glyphora"));
    EXPECT_EQ(dialogs.seen()[0].informativeText, QStringLiteral("The library file is damaged."));
    EXPECT_EQ(dialogs.seen()[0].answer, QStringLiteral("Quit"));
    EXPECT_EQ(dialogs.seen()[1].answer, QStringLiteral("Escape"));
    EXPECT_EQ(dialogs.seen()[2].title, QStringLiteral("New Collection"));
    EXPECT_EQ(dialogs.seen()[2].text, QStringLiteral("Name of the new collection:"));
    EXPECT_EQ(dialogs.answersLeft(), 0u);
}

TEST(ScriptedDialogs, ADialogWithoutAMatchingAnswerFailsTheTestInsteadOfHanging)
{
    const auto run = [](bool withAnswer) {
        ScriptedDialogs dialogs;
        if (withAnswer)
            dialogs.press("Delete");
        NamingDialog dialog;
        EXPECT_EQ(dialog.dialog.exec(), QDialog::Rejected);
    };
    EXPECT_NONFATAL_FAILURE(run(false), "no scripted answer");
    EXPECT_NONFATAL_FAILURE(run(true), "has no button \"Delete\"");
}

TEST(TemporaryLibrary, ImportsTheFixtureFontsIntoADefaultStoreReadyForViews)
{
    const auto before = DatabaseConfiguration::defaultConfiguration().file;
    {
        TemporaryLibrary library;
        EXPECT_EQ(DatabaseConfiguration::defaultConfiguration().file, library.configuration().file);
        EXPECT_TRUE(std::filesystem::exists(library.fontFolder() / "GlyphoraTest.ttc"));

        std::set<std::string> names;
        for (const auto& font : library.fonts())
            names.insert(font.name);
        for (const char* expected : {"GlyphoraTestFacts-BoldItalic", "GlyphoraTestCFF-Regular", "GlyphoraTestCafe-Regular",
                                     "GlyphoraTestCafe-Bold"})
            EXPECT_TRUE(names.contains(expected)) << expected;

        // A list's container over the library, and font items for its rows
        // delivered on the main queue, as views ask for them.
        auto container = library.storage()->makeContainer(Tag::all());
        ASSERT_EQ(container->count(), library.fonts().size());
        std::vector<std::size_t> rows(container->count());
        for (std::size_t row = 0; row < rows.size(); ++row)
            rows[row] = row;
        std::optional<std::vector<FontItem>> items;
        container->fontItem(rows, [&](std::vector<FontItem> loaded) { items = std::move(loaded); });
        ASSERT_TRUE(waitUntil([&] { return items.has_value(); }));
        EXPECT_EQ(items->size(), rows.size());
    }
    EXPECT_EQ(DatabaseConfiguration::defaultConfiguration().file, before);
}
