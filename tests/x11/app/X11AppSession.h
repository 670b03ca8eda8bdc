#pragma once
// The private X11 desktop the program tests of this folder run on (see
// X11AppMain.cpp); none when it could not start, with the reason.

#include <string>

namespace glyphora::x11test {

class X11Session;

X11Session* appSession();
std::string appSessionFailure();

} // namespace glyphora::x11test
