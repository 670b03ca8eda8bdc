#pragma once
// Two-way bindings of the settings panes: a read and a write of one value.
//
// A preference binding reads the key from the store (its default when
// nothing is stored) and writes in three steps, in this order: announce a
// change on the pane's Settings::Model, store the value, notify the key's
// subscribers. It stores and notifies also when the value equals the stored
// one, so a subscriber hears every choice the user makes. Main thread only.

#include "foundation/Preferences.h"
#include "settings/SettingsModel.h"

#include <functional>
#include <memory>

namespace glyphora::Settings {

template <typename T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;
};

// `prefs`, `key` and `model` outlive the binding.
template <typename T>
Binding<T> preferenceBinding(Preferences& prefs, const Preferences::Key<T>& key, const Model& model)
{
    return {[&prefs, &key] { return prefs.get(key); },
            [&prefs, &key, &model](const T& value) {
                model.announceChange();
                prefs.set(value, key);
            }};
}

// A Bool preference shown inverted: the control is on when the key is off.
inline Binding<bool> invertedPreferenceBinding(Preferences& prefs, const Preferences::Key<bool>& key,
                                               const Model& model)
{
    auto plain = preferenceBinding(prefs, key, model);
    return {[get = plain.get] { return !get(); }, [set = plain.set](const bool& value) { set(!value); }};
}

} // namespace glyphora::Settings
