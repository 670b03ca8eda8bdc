#include "app/LastWindowRule.h"

#include <gtest/gtest.h>

using namespace glyphora;

namespace {

TEST(LastWindowRule, DecidesWhetherClosingTheLastWindowQuits)
{
    using D = LastWindowDecision;
    struct Case {
        const char* name;
        LastWindowState state;
        LastWindowDecision decision;
    };
    const Case cases[] = {
        {"library, background mode off", {0, false, true, true}, D::terminate},
        {"library, background mode on", {0, true, true, true}, D::switchToBackground},
        {"a regular-mode switch pending", {1, false, true, true}, D::keepRunning},
        {"pending switch wins over background mode", {2, true, true, true}, D::keepRunning},
        {"support tools never go to the background", {0, true, true, false}, D::terminate},
        {"no coordinator (launch alert)", {0, true, false, false}, D::terminate},
        {"no coordinator, switch pending", {1, false, false, false}, D::keepRunning},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lastWindowDecision(c.state), c.decision) << c.name;
}

} // namespace
