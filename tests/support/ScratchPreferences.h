#pragma once
// Preferences for tests: a private set stored in a fresh folder, or the
// process's shared set brought back to its defaults.

#include "TestEnvironment.h"
#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

#include <memory>
#include <string>

namespace glyphora::testing {

// Storage for a Preferences of the test's own: what it writes reaches no other test.
inline std::shared_ptr<UserDefaults> scratchDefaults(const std::string& folderPrefix = "prefs")
{
    return std::make_shared<UserDefaults>(makeTempDir(folderPrefix) / "preferences.json");
}

// The shared preferences file outlives each test. Every stored value goes, so
// each key reads its default again; the shared instance itself stays, so that
// whatever holds it (a program's world built earlier) keeps a live object.
inline void resetSharedPreferences()
{
    const auto& stored = Preferences::shared().storage();
    for (const auto& entry : stored->persistentDomain())
        stored->remove(entry.first);
}

} // namespace glyphora::testing
