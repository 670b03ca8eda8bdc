#pragma once
// A font dropped on another program's window (the drag found the program's
// process id in the window manager's list): on X11 the font switcher is
// started for it when it can drive that program (canSwitchFontsIn: a
// client program the switcher knows, by its executable's name and the
// "customApps" preference). Elsewhere no other program can be typed into,
// and nothing is ever typed into a program the switcher does not know;
// such a drop does nothing here (logged). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace glyphora {

class FontDelegate;

bool canSwitchFontsIn(std::int32_t pid);

void switchFontAfterDrop(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                         const std::string& title, std::int32_t pid);

} // namespace glyphora
