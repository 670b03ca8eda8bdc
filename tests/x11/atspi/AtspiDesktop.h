#pragma once
// The private desktop the accessibility tests of this folder run on (see
// AtspiMain.cpp): an X server with a window manager, a session bus of their
// own and the accessibility bus on it, with this process's application
// joined to it. Empty when it could not start, with the reason.

#include <string>

namespace glyphora::x11test {

class X11Session;

X11Session* atspiDesktop();
std::string atspiDesktopFailure();

} // namespace glyphora::x11test
