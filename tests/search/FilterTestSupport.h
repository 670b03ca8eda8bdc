#pragma once
// What the filter menu and filter bar tests share: the two preferences of
// the filter bar at their defaults (the text scopes "name" and "notes",
// fonts missing glyphs shown), and a delegate counting its calls.

#include "foundation/Preferences.h"
#include "library/FilterState.h"

#include <gtest/gtest.h>

namespace glyphora::filtertest {

inline void resetFilterPreferences()
{
    Preferences::resetSharedForTesting();
    Preferences::shared().set(Preferences::StringArray{"name", "notes"}, Preferences::searchOptions());
    Preferences::shared().set(false, Preferences::hideMissingGlyphs());
}

struct CountingDelegate final : FilterDelegate {
    int calls = 0;
    void filtersDidChange(bool immediately) override
    {
        EXPECT_TRUE(immediately);
        ++calls;
    }
};

} // namespace glyphora::filtertest
