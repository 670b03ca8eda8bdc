#include "foundation/AttentionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace glyphora;

namespace {

// A tray icon's button that keeps the badges it is given, beside a part of
// its own that badge removal must leave alone.
class FakeButton : public AttentionManager::StatusButton {
public:
    explicit FakeButton(double width = 22, bool rightToLeft = false) : width_(width), rightToLeft_(rightToLeft)
    {
        badges.push_back({Rect{}, 0, "iconImage"});
    }
    double width() const override { return width_; }
    bool isRightToLeft() const override { return rightToLeft_; }
    void addBadge(const AttentionManager::Badge& badge) override { badges.push_back(badge); }
    void removeBadges(const std::string& identifier) override
    {
        std::erase_if(badges, [&](const auto& badge) { return badge.identifier == identifier; });
    }

    std::vector<AttentionManager::Badge> shown() const
    {
        std::vector<AttentionManager::Badge> result;
        std::copy_if(badges.begin(), badges.end(), std::back_inserter(result), [](const auto& badge) {
            return badge.identifier == AttentionManager::statusItemBadgeIdentifier;
        });
        return result;
    }

    std::vector<AttentionManager::Badge> badges;

private:
    double width_;
    bool rightToLeft_;
};

// A manager whose tray icon comes and goes.
struct Tray {
    AttentionManager manager;
    std::unique_ptr<FakeButton> button;
    Tray()
    {
        manager.setStatusItemGetter([this] { return button.get(); });
    }
};

TEST(AttentionManager, TheBadgeSitsSevenPixelsBesideTheCentre)
{
    struct Case {
        const char* name;
        double width;
        bool rightToLeft;
        double x;
    };
    const Case cases[] = {
        {"left to right", 22, false, 14},
        {"right to left", 22, true, 0},
        {"a wider icon", 40, false, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Rect frame = AttentionManager::badgeFrame(c.width, c.rightToLeft);
        EXPECT_EQ(frame, (Rect{Point{c.x, 2}, Size{8, 8}}));
        EXPECT_DOUBLE_EQ(frame.midX() - c.width / 2, c.rightToLeft ? -7 : 7);
    }
}

TEST(AttentionManager, ShowingTwiceLeavesOneBadgeAndHidingKeepsTheIcon)
{
    Tray tray;
    tray.button = std::make_unique<FakeButton>(22, true);
    tray.manager.showBadge();
    tray.manager.showBadge();
    ASSERT_EQ(tray.button->shown().size(), 1u);
    const auto badge = tray.button->shown().front();
    EXPECT_EQ(badge.frame, AttentionManager::badgeFrame(22, true));
    EXPECT_DOUBLE_EQ(badge.cornerRadius, 4);

    tray.manager.hideBadge();
    EXPECT_TRUE(tray.button->shown().empty());
    EXPECT_EQ(tray.button->badges.size(), 1u); // the icon's own part stays
}

TEST(AttentionManager, NotificationsDecideTheBadge)
{
    // Each step: the change, then the badges on the icon and the pending set.
    struct Step {
        const char* name;
        bool active;
        std::size_t badges;
        bool pending;
    };
    const Step steps[] = {
        {"an update is announced", true, 1, true},
        {"announced again: still one badge", true, 1, true},
        {"dealt with", false, 0, false},
        {"dealt with again on an empty set", false, 0, false},
    };
    Tray tray;
    tray.button = std::make_unique<FakeButton>();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        tray.manager.setNotification(AttentionManager::Notification::update, step.active);
        EXPECT_EQ(tray.button->shown().size(), step.badges);
        EXPECT_EQ(tray.manager.notifications().contains(AttentionManager::Notification::update), step.pending);
    }
}

TEST(AttentionManager, WithoutATrayIconTheSetChangesAndTheRefreshDrawsLater)
{
    Tray tray;
    tray.manager.setNotification(AttentionManager::Notification::update, true);
    EXPECT_EQ(tray.manager.notifications().size(), 1u);

    // The tray icon is made while the update is pending.
    tray.button = std::make_unique<FakeButton>();
    tray.manager.refresh();
    EXPECT_EQ(tray.button->shown().size(), 1u);

    // The default getter finds no icon: nothing is drawn and nothing fails.
    AttentionManager bare;
    bare.setNotification(AttentionManager::Notification::update, true);
    bare.showBadge();
    bare.hideBadge();
    EXPECT_EQ(bare.notifications().size(), 1u);
}

} // namespace
