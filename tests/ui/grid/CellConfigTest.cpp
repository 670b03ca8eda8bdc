#include "ui/grid/CellConfig.h"

#include "foundation/Preferences.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace glyphora;
using Activation = CellConfig::Activation;
using Action = CellConfig::Action;
using Modifier = HoverState::Modifier;

namespace {

TEST(CellConfig, BadgeImagesPerTheme)
{
    struct Case {
        const char* name;
        Activation activation;
        const char* normal;
        const char* highContrast;
    };
    const Case cases[] = {
        {"half", Activation::half(false), "bulletMiniHalfTemplate", "activatedHalfTemplate"},
        {"half, session", Activation::half(true), "bulletMiniHalfTemplate", "activatedHalfTempTemplate"},
        {"full", Activation::full(false), "bulletMiniTemplate", "activatedFullTemplate"},
        {"full, session", Activation::full(true), "bulletMiniTemplate", "activatedFullTempTemplate"},
        {"hidden", Activation::hidden(), "bulletMiniTemplate", "bulletMiniTemplate"},
        {"none", Activation::inactive(), "bulletMiniTemplate", "activatedNoneTemplate"},
        {"protected", Activation::isProtected(), "lockedMiniTemplate", "activatedLockTemplate"},
        {"unknown", Activation::unknown(), "questionMiniTemplate", "questionMiniTemplate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.activation.image(false), c.normal);
        EXPECT_EQ(c.activation.image(true), c.highContrast);
    }
}

TEST(CellConfig, ActivationEquality)
{
    EXPECT_NE(Activation::full(true), Activation::full(false));
    EXPECT_NE(Activation::half(false), Activation::full(false));
    EXPECT_NE(Activation::hidden(), Activation::inactive());
    EXPECT_EQ(Activation::half(true), Activation::half(true));
    // The flag means nothing for the other states.
    EXPECT_EQ((Activation{Activation::Kind::unknown, true}), Activation::unknown());
}

TEST(CellConfig, HoverActionFollowsWhatAClickDoes)
{
    struct Case {
        std::int64_t stored;
        Action::ActionType type;
        const char* icon;
        Modifier trigger;
    };
    const Case cases[] = {
        {0, Action::ActionType::collect, "collectionMiniTemplate", Modifier::none},
        {1, Action::ActionType::collect, "collectionMiniTemplate", Modifier::command},
        {2, Action::ActionType::details, "magnifyTemplate", Modifier::none},
        {3, Action::ActionType::collect, "collectionMiniTemplate", Modifier::none},
        {-1, Action::ActionType::collect, "collectionMiniTemplate", Modifier::none},
    };
    auto& prefs = Preferences::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        prefs.set(c.stored, Preferences::cellActionPrimary());
        const Action action = Action::primary();
        EXPECT_EQ(action.type, c.type);
        EXPECT_EQ(action.icon, c.icon);
        EXPECT_EQ(action.triggerKey, c.trigger);
        EXPECT_FALSE(action.isActive);
    }
    prefs.set(std::int64_t{0}, Preferences::cellActionPrimary());

    // A cell redraws its button when the font enters or leaves the collection.
    Action collected = Action::forCellActionPrimary(0);
    collected.isActive = true;
    EXPECT_NE(collected, Action::forCellActionPrimary(0));
}

TEST(HoverState, OneModifierForTheKeysHeld)
{
    EXPECT_EQ(HoverState::modifierFor(true, true, true), Modifier::command);
    EXPECT_EQ(HoverState::modifierFor(false, true, true), Modifier::shift);
    EXPECT_EQ(HoverState::modifierFor(false, false, true), Modifier::option);
    EXPECT_EQ(HoverState::modifierFor(false, false, false), Modifier::none);
    EXPECT_NE(HoverState::hovering(Modifier::none), HoverState::normal());
}

} // namespace
