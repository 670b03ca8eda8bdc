#pragma once

#include <string>

class QWidget;

namespace glyphora {

class UserDefaults;

// A window's frame kept in the preferences under its autosave name, as Qt
// records it (position, size and screen).
namespace windowframes {

// Gives the window the frame stored under `key`; false when none is stored or
// Qt cannot read it, and the window keeps its frame.
bool restore(QWidget& window, const UserDefaults& defaults, const std::string& key);
void save(const QWidget& window, UserDefaults& defaults, const std::string& key);

} // namespace windowframes

} // namespace glyphora
