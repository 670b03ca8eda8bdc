// The desktop side of the launch: the first main window, and the launch
// alert that Escape answers with Quit.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "window/qt/MainWindow.h"
#include "qt/SaveShot.h"
#include "storage/DatabaseConfiguration.h"
#include "ui/alerts/qt/Alerter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace glyphora {
namespace {

// Runs `answer` on the alert once it is up, from inside its modal loop.
void whenAlertShows(std::function<void(QDialog&)> answer)
{
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QDialog* dialog = nullptr;
        const bool shown = testing::processEventsUntil(
            [&] { return (dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) != nullptr; });
        ASSERT_TRUE(shown);
        answer(*dialog);
    });
}

TEST(LaunchWindow, TheFirstLaunchShowsTheMainWindowAt880By750CentredAndAnnouncesIt)
{
    testing::LogCapture log;
    const DatabaseConfiguration previous = DatabaseConfiguration::defaultConfiguration();
    PersistentStore store(std::nullopt, testing::makeTempDir("first-launch") / "library.sqlite");
    auto factory = std::make_shared<DesktopCoordinatorFactory>();
    AppCoordinator::Environment environment;
    environment.factory = factory;
    environment.openStore = [&store] { return store.create(); };
    int ready = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        AppCoordinator::appReadyNotification, nullptr, [&](const Notification&) { ++ready; });
    {
        auto coordinator = AppCoordinator::make(std::move(environment));
        coordinator->start();
        coordinator->showMainWindow();
        QMainWindow* window = factory->mainWindow()->widget();
        ASSERT_TRUE(testing::processEventsUntil([&] { return window->isVisible(); }));
        EXPECT_EQ(ready, 1);
        EXPECT_EQ(window->size(), QSize(880, 750));
        const QPoint screenCentre = window->screen()->availableGeometry().center();
        // Centred before the window had its frame: off by at most the frame's margins.
        const QRect frame = window->frameGeometry();
        const int margins = frame.width() - window->width() + frame.height() - window->height();
        EXPECT_LE((frame.center() - screenCentre).manhattanLength(), margins);
        testing::saveShot(*window, "app-first-launch");
        ASSERT_TRUE(testing::processEventsUntil([&] { return log.count("Synchronizing done") > 0; }));
        window->close();
    }
    DatabaseConfiguration::setDefaultConfiguration(previous);
}

TEST(LaunchWindow, EscapeAnswersTheLaunchAlertWithItsLastButton)
{
    // The launch alerts have no window: application-modal.
    Alerter alerts(nullptr);
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = "App update needed";
    alert.buttons = {"Check for updates", "Quit"};
    std::optional<int> answer;
    std::optional<Qt::WindowModality> modality;
    whenAlertShows([&](QDialog& dialog) {
        modality = dialog.windowModality();
        testing::saveShot(dialog, "app-launch-alert");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    alerts.show(alert, std::nullopt, [&](AlertResponse response) { answer = response.code; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, AlertResponse::secondButton);
    EXPECT_EQ(modality, Qt::ApplicationModal);

    // The first button answers 1000.
    answer.reset();
    whenAlertShows([](QDialog& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Check for updates"))
                button->click();
    });
    alerts.show(alert, std::nullopt, [&](AlertResponse response) { answer = response.code; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, AlertResponse::firstButton);
}

} // namespace
} // namespace glyphora
