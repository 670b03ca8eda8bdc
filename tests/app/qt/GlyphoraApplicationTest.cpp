// What an event handler throws stays inside the program's application
// object: logged, recorded by the crash reporter, and the loop goes on.

#include "ReportCapture.h"
#include "app/qt/GlyphoraApplication.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace glyphora {
namespace {

TEST(GlyphoraApplication, AnExceptionFromADeliveryIsReportedAndTheDeliveryFails)
{
    testing::ReportCapture capture;
    const bool handled = GlyphoraApplication::deliverGuarded(
        []() -> bool { throw std::runtime_error("menu item lost its font"); }, "event 2");
    EXPECT_FALSE(handled);
    EXPECT_EQ(capture.count("Exception in event handler, event 2, menu item lost its font"), 1u);
    const auto recorded = testing::ReportCapture::messages(capture.recordedErrors());
    const auto events = testing::ReportCapture::messages(capture.events());
    EXPECT_EQ(recorded.size() + events.size(), 1u);

    // A delivery that does not throw answers for itself.
    EXPECT_TRUE(GlyphoraApplication::deliverGuarded([] { return true; }, "event 2"));
    EXPECT_FALSE(GlyphoraApplication::deliverGuarded([] { return false; }, "event 2"));
}

} // namespace
} // namespace glyphora
