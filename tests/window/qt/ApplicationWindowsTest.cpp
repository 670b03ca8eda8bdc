#include "LogFileCapture.h"
#include "window/qt/ApplicationWindows.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(LastWindowDiagnostic, ANormalWindowStillOnScreenMakesTheQuitUnexpected)
{
    glyphora::testing::LogCapture logCapture;
    QWidget duplicates;
    duplicates.setObjectName(QStringLiteral("Duplicates"));
    duplicates.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&duplicates));
    EXPECT_FALSE(applicationIsHidden());

    checkShouldTerminateAfterLastWindowClosed(false);
    const auto unexpected = logCapture.linesStartingWith("[EX2511] Unexpected last window closed");
    ASSERT_EQ(unexpected.size(), 1u);
    EXPECT_NE(unexpected[0].find("hid:false"), std::string::npos) << unexpected[0];
    EXPECT_NE(unexpected[0].find("Duplicates vis:true min:false screen:"), std::string::npos) << unexpected[0];
}

TEST(LastWindowDiagnostic, NoWindowLeftIsTheExpectedQuitUnlessTheApplicationWasHidden)
{
    glyphora::testing::LogCapture logCapture;
    QWidget tool(nullptr, Qt::Tool);
    tool.setObjectName(QStringLiteral("ColourPanel"));
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));

    checkShouldTerminateAfterLastWindowClosed(false);
    EXPECT_EQ(logCapture.linesStartingWith("[EX2511] Terminate last window closed").size(), 1u);
    EXPECT_TRUE(logCapture.linesStartingWith("[EX2511] Unexpected").empty());

    tool.hide();
    EXPECT_TRUE(applicationIsHidden());
    checkShouldTerminateAfterLastWindowClosed(true);
    EXPECT_EQ(logCapture.linesStartingWith("[EX2511] Unexpected last window closed").size(), 1u);
}

} // namespace
