#include "window/SequentialTyper.h"

#include "ManualTimedQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::testing::ManualTimedQueue;
using namespace std::chrono_literals;

namespace {

class SequentialTyperTest : public ::testing::Test {
protected:
    SequentialTyperTest()
        : queue(std::make_shared<ManualTimedQueue>()),
          typer(std::make_unique<SequentialTyper>([this](const std::string& s) { calls.push_back(s); }, 0.2s, 0.8s,
                                                  queue))
    {
    }

    bool type(const std::string& text, bool alt = false) { return typer->interpretKeyEvent({text, alt}); }

    std::shared_ptr<ManualTimedQueue> queue;
    std::vector<std::string> calls;
    std::unique_ptr<SequentialTyper> typer;
};

} // namespace

TEST_F(SequentialTyperTest, TwoLettersWithinTheThrottleMakeOneCallWithBoth)
{
    EXPECT_TRUE(type("h"));
    queue->advance(0.1s);
    EXPECT_TRUE(type("e"));
    queue->advance(0.099s);
    EXPECT_TRUE(calls.empty()) << "the first call waits one throttle interval";
    queue->advance(0.002s);
    EXPECT_EQ(calls, (std::vector<std::string>{"he"}));
    queue->advance(2s);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SequentialTyperTest, APauseKeepsTheSequenceUntilTheResetDelay)
{
    type("a");
    queue->advance(0.5s);
    type("b");
    queue->advance(0.5s);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "ab"}));

    calls.clear();
    queue->advance(1s);
    type("c");
    queue->advance(1s);
    type("d");
    queue->advance(1s);
    EXPECT_EQ(calls, (std::vector<std::string>{"c", "d"}));
    EXPECT_EQ(typer->sequence(), "");
}

TEST_F(SequentialTyperTest, ALeadingSpaceIsLeftToTheOwnerAndASpaceBetweenWordsIsTaken)
{
    EXPECT_FALSE(type(" "));
    EXPECT_EQ(typer->sequence(), "");
    EXPECT_TRUE(type("n"));
    EXPECT_TRUE(type("o"));
    EXPECT_TRUE(type(" "));
    EXPECT_TRUE(type("s"));
    queue->advance(0.3s);
    EXPECT_EQ(calls, (std::vector<std::string>{"no s"}));
}

TEST_F(SequentialTyperTest, CommandsAndAltTypedTextAreNeverTaken)
{
    struct Case {
        const char* name;
        std::string text;
        bool alt;
    };
    const Case cases[] = {
        {"an arrow types nothing", "", false},  {"Return", "\r", false},     {"Enter", "\n", false},
        {"Escape", "\x1b", false},              {"Tab", "\t", false},        {"Backspace", "\x08", false},
        {"Delete", "\x7f", false},              {"Ctrl+A", "\x01", false},   {"Alt+letter", "\u00e5", true},
    };
    type("x"); // inside a sequence, too
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typer->setHasHandledKeyEvent(true);
        EXPECT_FALSE(type(c.text, c.alt));
        EXPECT_FALSE(typer->hasHandledKeyEvent());
    }
    EXPECT_EQ(typer->sequence(), "x");
    EXPECT_TRUE(type("\u00e9")) << "typed accented text is text";
}

TEST_F(SequentialTyperTest, NothingRunsOnceTheTyperIsGone)
{
    type("q");
    typer.reset();
    queue->advance(2s);
    EXPECT_TRUE(calls.empty());
}
