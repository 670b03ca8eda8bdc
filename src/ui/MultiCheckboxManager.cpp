#include "ui/MultiCheckboxManager.h"

#include <algorithm>

namespace glyphora {

MultiCheckboxManager::MultiCheckboxManager(Preferences& preferences) : preferences_(preferences) {}

void MultiCheckboxManager::bind(const Preferences::Key<Preferences::StringArray>& key, std::string element,
                                std::function<void()> onPreferenceChanged)
{
    preference_ = Binding{&key, std::move(element)};
    onPreferenceChanged_ = std::move(onPreferenceChanged);
    sub_.reset();
    if (onPreferenceChanged_) {
        // The handler lives in the subscription, which this manager owns.
        sub_ = preferences_.notifier(key).subscribe([this](const Void&) { onPreferenceChanged_(); });
    }
}

bool MultiCheckboxManager::isOn() const
{
    if (!preference_)
        return false;
    const Preferences::StringArray list = preferences_.stringArray(*preference_->key);
    return std::find(list.begin(), list.end(), preference_->element) != list.end();
}

void MultiCheckboxManager::setOn(bool on)
{
    if (!preference_)
        return;
    Preferences::StringArray list = preferences_.stringArray(*preference_->key);
    const auto found = std::find(list.begin(), list.end(), preference_->element);
    if (on) {
        if (found != list.end())
            return;
        list.push_back(preference_->element);
    } else {
        if (found == list.end())
            return;
        std::erase(list, preference_->element);
    }
    preferences_.set(list, *preference_->key);
}

} // namespace glyphora
