#include "foundation/Logger.h"
#include "qt/EventWaits.h"
#include "ui/frames/qt/WindowHelpers.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPropertyAnimation>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>

#include <mutex>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::waitUntil;

namespace {

// Collects the debug lines for the scope of a test.
class CapturedDebugLines {
public:
    CapturedDebugLines()
    {
        Logger::resetForTesting();
        Logger::setDefault({}, {}, {},
                           [this](const LogItems& items, std::string_view, std::string_view, std::int64_t) {
                               std::vector<std::string> line;
                               for (const auto& item : items)
                                   line.push_back(item.description());
                               const std::lock_guard lock(mutex_);
                               lines_.push_back(line);
                           },
                           {});
    }
    ~CapturedDebugLines() { Logger::resetForTesting(); }

    std::vector<std::vector<std::string>> lines()
    {
        const std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::mutex mutex_;
    std::vector<std::vector<std::string>> lines_;
};

} // namespace

TEST(WindowHelpers, ShakeEndsWhereItStarted)
{
    ASSERT_TRUE(windowSystemAllowsMoves()); // the offscreen platform moves windows
    QWidget window;
    window.resize(500, 300);
    window.move(200, 150);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint start = window.pos();

    EXPECT_EQ(shakeWindow(window, 0), nullptr);
    QPropertyAnimation* shake = shakeWindow(window, 3, 0.03, 0.2);
    ASSERT_TRUE(shake);
    // Three swings of 15 pixels each way, then home.
    EXPECT_EQ(shake->keyValueAt(1.0 / 7).toPoint(), start - QPoint(15, 0));
    EXPECT_EQ(shake->keyValueAt(2.0 / 7).toPoint(), start + QPoint(15, 0));
    QPointer<QPropertyAnimation> running(shake);
    EXPECT_TRUE(waitUntil([&] { return !running; }));
    EXPECT_EQ(window.pos(), start);

    QWidget child(&window);
    EXPECT_EQ(shakeWindow(child), nullptr);
}

TEST(WindowHelpers, ResponderChainFromTheFocusWidgetUpToTheWindow)
{
    QWidget window;
    window.setObjectName(QStringLiteral("mainWindow"));
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new QWidget;
    auto* panelLayout = new QVBoxLayout(panel);
    auto* field = new QLineEdit;
    field->setObjectName(QStringLiteral("searchField"));
    panelLayout->addWidget(field);
    layout->addWidget(panel);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));

    {
        CapturedDebugLines debug;
        logResponderChain(window);
        const std::vector<std::vector<std::string>> expected{
            {"Responder Chain =========================="},
            {"Responder Chain", "QLineEdit", "searchField"},
            {"Responder Chain", "QWidget", "Nil"},
            {"Responder Chain", "QWidget", "mainWindow"},
        };
        EXPECT_EQ(debug.lines(), expected);
    }
    {
        // Nothing focused: the window alone.
        QWidget lonely;
        CapturedDebugLines debug;
        logResponderChain(lonely);
        const std::vector<std::vector<std::string>> expected{
            {"Responder Chain =========================="},
            {"Responder Chain", "QWidget", "Nil"},
        };
        EXPECT_EQ(debug.lines(), expected);
    }
}

