#pragma once
// The support tools as the program runs them in place of the library: the
// window over the user's own folders and library store, revealing through
// the desktop's file manager (a reveal that fails after it was asked is told
// on the window), reporting through the feedback form and relaunching this
// program in its normal mode. Main thread only.

#include "support/qt/SupportToolsWindow.h"

#include <functional>
#include <memory>

namespace glyphora {

class SupportServices;

std::shared_ptr<SupportToolsWindow> makeSupportToolsWindow(SupportServices& support, std::function<void()> quit);

} // namespace glyphora
