#pragma once
// The binding of a checkbox to the presence of one string in a string-list
// preference ("hiddenScrollbars", "searchOptions"...): on puts the string at
// the end of the list unless it is there already, off removes every copy of
// it. Either way the list is stored and the key's subscribers are told, but
// only when the list changes.
//
// Preferences notify on the writing thread: onPreferenceChanged runs there,
// and a widget that follows it hops to the main queue itself.

#include "foundation/Preferences.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class MultiCheckboxManager {
public:
    struct Binding {
        const Preferences::Key<Preferences::StringArray>* key;  // keys are program constants
        std::string element;
    };

    // Unbound: setOn() does nothing until bind().
    explicit MultiCheckboxManager(Preferences& preferences = Preferences::shared());

    // Binds to the element's presence in the key's list and calls
    // onPreferenceChanged after every change of the key, made here or elsewhere.
    void bind(const Preferences::Key<Preferences::StringArray>& key, std::string element,
              std::function<void()> onPreferenceChanged = {});
    const std::optional<Binding>& preference() const { return preference_; }

    // Whether the element is in the list now; false when unbound.
    bool isOn() const;
    // The checkbox was turned on or off.
    void setOn(bool on);

private:
    Preferences& preferences_;
    SimpleNotifier<Void>::SubscriptionPtr sub_;
    std::optional<Binding> preference_;
    std::function<void()> onPreferenceChanged_;
};

} // namespace glyphora
