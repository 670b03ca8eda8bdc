#include "ui/alerts/qt/MessageViewController.h"

#include "ManualTimedQueue.h"
#include "foundation/Preferences.h"
#include "foundation/Progression.h"
#include "base/defaults/UserDefaults.h"
#include "qt/EventWaits.h"
#include "qt/SaveShot.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/base/qt/ContainerView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;
using namespace std::chrono_literals;
using glyphora::testing::ManualTimedQueue;
using glyphora::testing::waitUntil;

namespace {

// Sets the program's reduced-motion preference for one test.
class MotionScope {
public:
    explicit MotionScope(bool reduced)
    {
        Preferences::shared().storage()->set(ReducedMotion::preferenceName, DefaultsValue(reduced));
    }
    ~MotionScope() { Preferences::shared().storage()->remove(ReducedMotion::preferenceName); }
    MotionScope(const MotionScope&) = delete;
    MotionScope& operator=(const MotionScope&) = delete;
};

void reverseOrder(std::vector<std::string>& messages) { std::reverse(messages.begin(), messages.end()); }

struct PanelHost {
    QWidget host;
    std::shared_ptr<ManualTimedQueue> queue = std::make_shared<ManualTimedQueue>();
    MessageViewController panel{queue, reverseOrder};
    PanelHost()
    {
        host.resize(520, 400);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    bool isShown() const { return panel.view()->parentWidget() == &host && panel.view()->isVisible(); }
};

TEST(MessageViewController, MessagesDecideTheLineAndTheRotation)
{
    MotionScope motion(true);
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        // Shown at once, then after 2, 4 and 6 seconds.
        std::vector<std::string> shown;
        bool rotates;
    };
    const Case cases[] = {
        {"no message", {}, {"", "", "", ""}, false},
        {"one message", {"Scanning folders"}, {"Scanning folders", "Scanning folders", "Scanning folders",
                                               "Scanning folders"}, false},
        // Reversed: c, b, a, then c again.
        {"three messages", {"a", "b", "c"}, {"c", "b", "a", "c"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelHost fixture;
        fixture.panel.show("Loading", c.messages, fixture.host);
        EXPECT_EQ(fixture.panel.titleField()->text(), QStringLiteral("Loading"));
        EXPECT_EQ(fixture.panel.isRotating(), c.rotates);
        EXPECT_EQ(fixture.panel.messages(), c.rotates ? c.messages : std::vector<std::string>{});
        std::vector<std::string> seen{fixture.panel.messageField()->text().toStdString()};
        for (int tick = 0; tick < 3; ++tick) {
            fixture.queue->advance(2s);
            seen.push_back(fixture.panel.messageField()->text().toStdString());
        }
        EXPECT_EQ(seen, c.shown);
        EXPECT_EQ(fixture.queue->waitingCount(), c.rotates ? 1u : 0u);
        EXPECT_EQ(fixture.panel.isMessageCollapsed(), c.messages.empty());
    }
}

TEST(MessageViewController, AnEmptyMessageCollapsesTheBarUnderTheTitle)
{
    MotionScope motion(true);
    PanelHost fixture;
    auto progress = Progression::make(4);
    fixture.panel.show("Loading", {}, fixture.host, nullptr, progress);
    const QRect title = fixture.panel.titleField()->geometry();
    const QRect bar = fixture.panel.progressIndicator()->geometry();
    EXPECT_EQ(bar.top(), title.bottom() + 1 + 7);

    fixture.panel.show("Loading", {"Reading fonts"}, fixture.host, nullptr, progress);
    const QRect message = fixture.panel.messageField()->geometry();
    EXPECT_EQ(message.top(), fixture.panel.titleField()->geometry().bottom() + 1 + 5);
    EXPECT_NEAR(fixture.panel.progressIndicator()->geometry().top(), message.bottom() + 1 + 19.2, 1);
}

TEST(MessageViewController, AFractionSwitchesTheBarToDeterminate)
{
    MotionScope motion(true);
    PanelHost fixture;
    auto progress = Progression::make(4);
    fixture.panel.show("Importing", {"Reading fonts"}, fixture.host, nullptr, progress);
    EXPECT_EQ(fixture.panel.progressIndicator()->maximum(), 0); // indeterminate
    EXPECT_TRUE(fixture.panel.isFollowingProgress());
    progress->increment(1);
    ASSERT_TRUE(waitUntil([&] { return fixture.panel.progressIndicator()->value() == 25; }));
    EXPECT_EQ(fixture.panel.progressIndicator()->maximum(), 100);
    glyphora::testing::saveShot(fixture.host, "message-panel");

    fixture.panel.hide(true);
    ASSERT_TRUE(waitUntil([&] { return !fixture.isShown(); }));
    EXPECT_FALSE(fixture.panel.isFollowingProgress());
    // The observation was cancelled: later reports reach nothing.
    progress->increment(1);
    QTest::qWait(10);
    EXPECT_EQ(fixture.panel.progressIndicator()->value(), 25);
}

TEST(MessageViewController, ShowHideShowKeepsThePanelWithTheNewContent)
{
    struct Case {
        const char* name;
        bool reducedMotion;
    };
    const Case cases[] = {{"reduced motion", true}, {"animated", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MotionScope motion(c.reducedMotion);
        PanelHost fixture;
        fixture.panel.show("Searching", {}, fixture.host);
        if (!c.reducedMotion) {
            ASSERT_TRUE(waitUntil([&] { return fixture.panel.revealPromise().isFulfilled(); }));
        }
        fixture.panel.hide();
        fixture.panel.show("No results", {}, fixture.host);
        QTest::qWait(c.reducedMotion ? 20 : 700);
        EXPECT_TRUE(fixture.isShown());
        EXPECT_DOUBLE_EQ(fixture.panel.opacity(), 1);
        EXPECT_EQ(fixture.panel.titleField()->text(), QStringLiteral("No results"));
    }
}

TEST(MessageViewController, AHideWaitsForTheFadeInToFinish)
{
    MotionScope motion(false);
    PanelHost fixture;
    auto reveal = fixture.panel.show("Loading", {}, fixture.host);
    double opacityWhenRevealed = -1;
    reveal.addCallback([&](const std::monostate&) { opacityWhenRevealed = fixture.panel.opacity(); });
    fixture.panel.hide();
    EXPECT_TRUE(fixture.isShown());
    ASSERT_TRUE(waitUntil([&] { return !fixture.isShown(); }));
    EXPECT_DOUBLE_EQ(opacityWhenRevealed, 1);
    EXPECT_FALSE(fixture.panel.isRotating());
}

// A panel off screen, never shown or already faded out, has nothing to fade:
// its hide runs no animation (the list and the grid hide it at every list
// they show), and a show after it fades the panel in as ever.
TEST(MessageViewController, AHideOffScreenRunsNoFadeAndTheNextShowFadesIn)
{
    MotionScope motion(false);
    for (const bool shownBefore : {false, true}) {
        SCOPED_TRACE(shownBefore ? "faded out before" : "never shown");
        PanelHost fixture;
        const auto running = [&] {
            const auto animations = fixture.panel.findChildren<QVariantAnimation*>();
            return std::count_if(animations.begin(), animations.end(), [](const QVariantAnimation* animation) {
                return animation->state() == QAbstractAnimation::Running;
            });
        };
        if (shownBefore) {
            fixture.panel.show("Loading", {}, fixture.host);
            fixture.panel.hide();
            ASSERT_TRUE(waitUntil([&] { return !fixture.isShown() && running() == 0; }));
        }
        fixture.panel.hide();
        EXPECT_EQ(running(), 0);
        EXPECT_FALSE(fixture.isShown());
        fixture.panel.show("No results", {}, fixture.host);
        EXPECT_GT(running(), 0);
        ASSERT_TRUE(waitUntil([&] { return fixture.panel.revealPromise().isFulfilled(); }));
        EXPECT_TRUE(fixture.isShown());
        EXPECT_DOUBLE_EQ(fixture.panel.opacity(), 1);
        EXPECT_EQ(fixture.panel.titleField()->text(), QStringLiteral("No results"));
    }
}

// The panel fades in and out with its progress bar fading too, painted all
// the while as the window paints: not a single warning of Qt's painters (an
// effect that fades the bar inside the one that fades the panel cannot draw).
TEST(MessageViewController, TheFadesPaintWithoutPainterWarnings)
{
    static std::vector<QString> warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        if (text.contains(QStringLiteral("QPainter")))
            warnings.push_back(text);
    });
    {
        MotionScope motion(false);
        PanelHost fixture;
        auto progress = Progression::make(4);
        fixture.panel.show("Importing", {"Reading fonts"}, fixture.host, nullptr, progress);
        const auto paintUntil = [&](const std::function<bool()>& done) {
            return waitUntil([&] {
                fixture.host.repaint();
                return done();
            });
        };
        EXPECT_TRUE(paintUntil([&] { return fixture.panel.opacity() == 1; }));
        progress->increment(1);
        EXPECT_TRUE(paintUntil([&] { return fixture.panel.progressIndicator()->value() == 25; }));
        fixture.panel.hide();
        EXPECT_TRUE(paintUntil([&] { return !fixture.isShown(); }));
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.empty()) << warnings.size() << " warnings, the first: "
                                  << (warnings.empty() ? std::string() : warnings.front().toStdString());
}

TEST(MessageViewController, ReducedMotionShowsAndHidesWithoutDelay)
{
    MotionScope motion(true);
    PanelHost fixture;
    auto reveal = fixture.panel.show("Loading", {"a", "b"}, fixture.host);
    EXPECT_DOUBLE_EQ(fixture.panel.opacity(), 1);
    ASSERT_TRUE(waitUntil([&] { return reveal.isFulfilled(); }, 100ms));
    fixture.panel.hide();
    ASSERT_TRUE(waitUntil([&] { return !fixture.isShown(); }, 100ms));
    // The rotation stopped with the panel.
    EXPECT_FALSE(fixture.panel.isRotating());
    const QString last = fixture.panel.messageField()->text();
    fixture.queue->advance(10s);
    EXPECT_EQ(fixture.panel.messageField()->text(), last);
}

TEST(MessageViewController, ThePanelCoversTheGivenViewAndFollowsIt)
{
    MotionScope motion(true);
    PanelHost fixture;
    auto* cover = new QWidget(&fixture.host);
    cover->setGeometry(20, 30, 200, 150);
    cover->show();
    fixture.panel.show("Nothing here", {}, fixture.host, cover);
    EXPECT_EQ(fixture.panel.view()->geometry(), QRect(20, 30, 200, 150));
    cover->setGeometry(40, 50, 300, 200);
    EXPECT_EQ(fixture.panel.view()->geometry(), QRect(40, 50, 300, 200));

    int closed = 0;
    fixture.panel.closeMessage();
    fixture.panel.closeHandler = [&] { ++closed; };
    fixture.panel.closeMessage();
    EXPECT_EQ(closed, 1);
}

} // namespace
