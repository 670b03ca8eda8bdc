#include "foundation/SuppressedAlerts.h"

#include "foundation/Preferences.h"

#include <algorithm>

namespace glyphora {

bool isSuppressed(const std::string& identifier)
{
    auto list = Preferences::shared().stringArray(Preferences::suppressed());
    return std::find(list.begin(), list.end(), identifier) != list.end();
}

void addSuppressed(const std::string& identifier)
{
    auto& preferences = Preferences::shared();
    auto list = preferences.stringArray(Preferences::suppressed());
    if (std::find(list.begin(), list.end(), identifier) == list.end()) {
        list.push_back(identifier);
        preferences.set(list, Preferences::suppressed());
    }
}

} // namespace glyphora
