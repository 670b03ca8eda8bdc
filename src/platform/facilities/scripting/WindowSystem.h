#pragma once
// Which window system the program's windows belong to ("xcb" for X11,
// "wayland", "offscreen"…), as the toolkit chose it at start-up. Until it is
// set, none. Any thread.

#include <string>

namespace glyphora::windowsystem {

void setName(std::string name);
std::string name();
// Whether the program runs as an X11 client, where other programs' windows
// can be seen and typed into.
bool isX11();

} // namespace glyphora::windowsystem
