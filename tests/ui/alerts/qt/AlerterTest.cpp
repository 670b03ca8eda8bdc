#include "ui/alerts/qt/Alerter.h"

#include "LogFileCapture.h"
#include "foundation/Progression.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "base/dispatch/DispatchQueue.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

QDialog* shownDialog(const QString& objectName = QString())
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible())
            if (objectName.isEmpty() || dialog->objectName() == objectName)
                return dialog;
    return nullptr;
}

QPushButton* alertButton(QDialog& dialog, int index)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("alertButton%1").arg(index));
}

struct ShownWindow {
    QWidget window;
    ShownWindow()
    {
        window.resize(640, 480);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

Alert twoButtonAlert()
{
    Alert alert;
    alert.messageText = "Replace duplicate fonts?";
    alert.informativeText = "Duplicate fonts with the same name cannot be active at the same time.";
    alert.buttons = {"Replace", "Skip"};
    return alert;
}

std::size_t countLines(const glyphora::testing::LogCapture& log, const std::string& text)
{
    return log.linesStartingWith(text).size();
}

TEST(Alerter, AVisibleWindowCarriesTheAlertAsAWindowModalSheet)
{
    ShownWindow shown;
    glyphora::testing::LogCapture log;
    Alerter alerter([&] { return &shown.window; });
    std::vector<int> answers;
    alerter.show(twoButtonAlert(), std::nullopt, [&](AlertResponse response) { answers.push_back(response.code); });

    // show() returned before the answer.
    EXPECT_TRUE(answers.empty());
    QDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &shown.window);
    alertButton(*dialog, 1)->click();
    ASSERT_TRUE(waitUntil([&] { return !answers.empty() && shownDialog() == nullptr; }));
    QTest::qWait(20);
    EXPECT_EQ(answers, std::vector<int>{AlertResponse::secondButton});
    EXPECT_EQ(countLines(log, Alerter::missingWindowWarning), 0u);
}

TEST(Alerter, WithoutAVisibleWindowTheAlertIsModalAndTheWarningLoggedOnce)
{
    struct Case {
        const char* name;
        bool hasWindow;
    };
    const Case cases[] = {{"hidden window", true}, {"no window", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget hidden;
        glyphora::testing::LogCapture log;
        Alerter alerter([&]() -> QWidget* { return c.hasWindow ? &hidden : nullptr; });
        std::optional<Qt::WindowModality> modality;
        int queueRuns = 0;
        // Runs inside the alert's own event loop: the main queue is drained
        // there too.
        QTimer::singleShot(0, [&] {
            DispatchQueue::main().async([&] { ++queueRuns; });
            QTimer::singleShot(20, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                auto* dialog = qobject_cast<QDialog*>(modal);
                ASSERT_NE(dialog, nullptr);
                modality = dialog->windowModality();
                alertButton(*dialog, 0)->click();
            });
        });
        std::vector<int> answers;
        alerter.show(twoButtonAlert(), std::nullopt, [&](AlertResponse response) { answers.push_back(response.code); });
        // The modal run has ended when show() returns.
        EXPECT_EQ(answers, std::vector<int>{AlertResponse::firstButton});
        EXPECT_EQ(modality, Qt::ApplicationModal);
        EXPECT_EQ(queueRuns, 1);
        EXPECT_EQ(countLines(log, Alerter::missingWindowWarning), 1u);
    }
}

TEST(Alerter, AModalAlertRaisedByQueuedWorkStillLetsTheQueueRun)
{
    Alerter alerter([] { return nullptr; });
    std::vector<std::string> order;
    bool answered = false;
    DispatchQueue::main().async([&] {
        order.push_back("alert");
        QTimer::singleShot(0, [&] {
            // Posted while the alert's loop runs inside an item of the queue.
            DispatchQueue::main().async([&] {
                order.push_back("queued during the alert");
                if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    QTest::keyClick(dialog, Qt::Key_Escape);
            });
        });
        alerter.show(twoButtonAlert(), std::nullopt, [&](AlertResponse) {
            order.push_back("answered");
            answered = true;
        });
    });
    ASSERT_TRUE(waitUntil([&] { return answered; }));
    EXPECT_EQ(order, (std::vector<std::string>{"alert", "queued during the alert", "answered"}));
}

TEST(Alerter, EscapeAnswersTheLastButtonAndTheCheckboxIsReported)
{
    ShownWindow shown;
    Alerter alerter([&] { return &shown.window; });
    Alert alert = twoButtonAlert();
    alert.showsSuppressionButton = true;
    std::optional<AlertResponse> answer;
    alerter.show(alert, std::nullopt, [&](AlertResponse response) { answer = response; });
    QDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    auto* box = dialog->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    box->setChecked(true);
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->code, AlertResponse::secondButton);
    EXPECT_TRUE(answer->suppressionChecked);

    // The single default button answers 1000 whichever way it ends.
    Alert single;
    single.messageText = "Font cache cleared";
    answer.reset();
    alerter.show(single, std::nullopt, [&](AlertResponse response) { answer = response; });
    ASSERT_NE(shownDialog(), nullptr);
    QTest::keyClick(shownDialog(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer->code, AlertResponse::firstButton);
    EXPECT_FALSE(answer->suppressionChecked);
}

TEST(Alerter, EachAlertOpensItsOwnHelpLinkAndOnlyWebLinks)
{
    ShownWindow shown;
    std::vector<QString> opened;
    Alerter alerter([&] { return &shown.window; }, [&](const QUrl& url) { opened.push_back(url.toString()); });
    const std::vector<std::string> links = {"https://glyphora.app/help/articles/importing?utm_source=app",
                                            "https://glyphora.app/help/articles/importing?utm_source=app#limit",
                                            "file:///etc/passwd"};
    for (const auto& link : links) {
        SCOPED_TRACE(link);
        bool answered = false;
        alerter.show(twoButtonAlert(), link, [&](AlertResponse) { answered = true; });
        EXPECT_EQ(alerter.help(), link);
        QDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        auto buttons = dialog->findChildren<QPushButton*>();
        QPushButton* help = nullptr;
        for (auto* button : buttons)
            if (button->text() == QStringLiteral("Help"))
                help = button;
        ASSERT_NE(help, nullptr);
        help->click();
        alertButton(*dialog, 0)->click();
        ASSERT_TRUE(waitUntil([&] { return answered; }));
        EXPECT_FALSE(alerter.help().has_value());
    }
    EXPECT_EQ(opened, (std::vector<QString>{QString::fromStdString(links[0]), QString::fromStdString(links[1])}));
    // With nothing stored, help does nothing and still answers.
    EXPECT_TRUE(alerter.alertShowHelp());
    EXPECT_EQ(opened.size(), 2u);
}

TEST(Alerter, AlertTextsFromFilesArePlainText)
{
    ShownWindow shown;
    Alerter alerter([&] { return &shown.window; });
    Alert alert;
    alert.messageText = "<b>Bold</b> family";
    alert.informativeText = "<a href='https://example.org'>link</a>";
    alert.listAccessory = std::vector<std::string>{"<i>Font</i>.otf"};
    bool answered = false;
    alerter.show(alert, std::nullopt, [&](AlertResponse) { answered = true; });
    QDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    for (auto* label : dialog->findChildren<QLabel*>()) {
        if (!label->text().isEmpty() && label->pixmap().isNull()) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
    }
    auto* list = dialog->findChild<QPlainTextEdit*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->toPlainText(), QStringLiteral("<i>Font</i>.otf"));
    alertButton(*dialog, 0)->click();
    ASSERT_TRUE(waitUntil([&] { return answered; }));
}

TEST(Alerter, TheListAccessoryIsSizedByItsLines)
{
    struct Case {
        const char* name;
        std::vector<std::string> items;
        QSize size;
    };
    const std::string forty(40, 'a');
    const Case cases[] = {
        {"empty", {}, {280, 80}},
        {"40 characters", {forty}, {280, 80}},
        {"41 characters", {forty + "b"}, {360, 80}},
        {"10 lines", std::vector<std::string>(10, "Inter Regular"), {280, 80}},
        {"11 lines", std::vector<std::string>(11, "Inter Regular"), {280, 140}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> accessory(Alerter::listAccessory(c.items));
        EXPECT_EQ(accessory->size(), c.size);
        auto* container = dynamic_cast<ContainerView*>(accessory.get());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(container->cornerRadius(), 8);
        EXPECT_EQ(container->color(), toQColor(Theme::current().Base));
        auto* text = accessory->findChild<QPlainTextEdit*>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(text->document()->blockCount(), std::max<int>(1, static_cast<int>(c.items.size())));
    }
}

TEST(Alerter, AnAlertWithAListShowsItUnderTheTexts)
{
    ShownWindow shown;
    Alerter alerter([&] { return &shown.window; });
    Alert alert;
    alert.messageText = "Some fonts were not activated";
    alert.informativeText = "Skipped fonts were not activated due to another duplicate font being activated instead.";
    alert.listAccessory = std::vector<std::string>{"Inter Regular — duplicate", "Inter Bold — duplicate",
                                                   "Source Serif 4 Italic — damaged file"};
    alert.showsSuppressionButton = true;
    bool answered = false;
    alerter.show(alert, "https://glyphora.app/help", [&](AlertResponse) { answered = true; });
    QDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    auto* list = dialog->findChild<ContainerView*>(QStringLiteral("alertListAccessory"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    glyphora::testing::saveShot(*dialog, "alert-with-list");
    alertButton(*dialog, 0)->click();
    ASSERT_TRUE(waitUntil([&] { return answered; }));
}

// A progress that nothing can observe (as the removal's own counter).
class CountOnly final : public ProgressUpdatable {
public:
    void increment() override {}
};

TEST(Alerter, TheProgressSheetEndsWhenItsProgressionFinishes)
{
    ShownWindow shown;
    glyphora::testing::LogCapture log;
    Alerter alerter([&] { return &shown.window; });
    auto progression = Progression::make(4);
    alerter.showProgress(std::string("Moving fonts to Trash"), std::string("Please wait..."),
                         std::static_pointer_cast<ProgressUpdatable>(progression));
    QDialog* sheet = shownDialog(QStringLiteral("progressSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->size(), QSize(300, 100));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    progression->increment(1);
    auto* bar = sheet->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->value() == 25; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    QTest::qWait(400); // the panel's fade-in, for the picture
    glyphora::testing::saveShot(*sheet, "alert-progress-sheet");

    progression->increment(3);
    ASSERT_TRUE(waitUntil([&] { return shownDialog(QStringLiteral("progressSheet")) == nullptr; }));
    progression->increment(1);
    QTest::qWait(20);
    EXPECT_EQ(countLines(log, Alerter::progressSheetDone), 1u);
}

TEST(Alerter, AProgressionFinishedBeforeTheSheetEndsItAtOnce)
{
    ShownWindow shown;
    glyphora::testing::LogCapture log;
    Alerter alerter([&] { return &shown.window; });
    auto progression = Progression::make(2);
    progression->finish();
    alerter.showProgress(std::string("Removing imported locations..."), std::nullopt,
                         std::static_pointer_cast<ProgressObservable>(progression));
    ASSERT_TRUE(waitUntil([&] { return shownDialog(QStringLiteral("progressSheet")) == nullptr; }));
    QTest::qWait(20);
    EXPECT_EQ(countLines(log, Alerter::progressSheetDone), 1u);
}

TEST(Alerter, NoProgressSheetWithoutAWindowOrAnObservableProgression)
{
    ShownWindow shown;
    glyphora::testing::LogCapture log;
    Alerter windowless([] { return nullptr; });
    windowless.showProgress(std::string("Title"), std::nullopt,
                            std::static_pointer_cast<ProgressObservable>(Progression::make(3)));
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(countLines(log, Alerter::missingWindowWarning), 0u);

    Alerter alerter([&] { return &shown.window; });
    alerter.showProgress(std::string("Title"), std::nullopt, std::make_shared<CountOnly>());
    EXPECT_EQ(shownDialog(), nullptr);
    EXPECT_EQ(countLines(log, "Progress sheet needs an observable progression"), 1u);
}

} // namespace
