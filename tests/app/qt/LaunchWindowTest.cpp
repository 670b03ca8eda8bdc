// The desktop side of the launch: the first main window, and the launch
// alert that Escape answers with Quit.

#include "AppQtTestSupport.h"
#include "LogFileCapture.h"
#include "TestEnvironment.h"
#include "app/AppCoordinator.h"
#include "app/qt/DesktopCoordinatorFactory.h"
#include "window/qt/MainWindow.h"
#include "app/qt/MessageBoxAlerter.h"
#include "qt/SaveShot.h"
#include "storage/DatabaseConfiguration.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>

namespace glyphora {
namespace {

QMessageBox* openMessageBox()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            return box;
    return nullptr;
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
    MessageBoxAlerter alerts;
    Alert alert;
    alert.style = Alert::Style::critical;
    alert.messageText = "App update needed";
    alert.buttons = {"Check for updates", "Quit"};
    std::optional<int> answer;
    alerts.show(alert, std::nullopt, [&](AlertResponse response) { answer = response.code; });
    QMessageBox* box = nullptr;
    ASSERT_TRUE(testing::processEventsUntil([&] { return (box = openMessageBox()) != nullptr; }));
    EXPECT_EQ(box->text(), QStringLiteral("App update needed"));
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    testing::saveShot(*box, "app-launch-alert");
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(testing::processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, AlertResponse::secondButton);

    // The first button answers 1000.
    answer.reset();
    alerts.show(alert, std::nullopt, [&](AlertResponse response) { answer = response.code; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return (box = openMessageBox()) != nullptr; }));
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Check for updates"))
            button->click();
    ASSERT_TRUE(testing::processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, AlertResponse::firstButton);
}

} // namespace
} // namespace glyphora
