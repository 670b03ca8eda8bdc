#pragma once
// A font dropped on another program's window (the drag found the program's
// process id in the window manager's list): on X11 the font switcher is
// started for it. Elsewhere no other program can be typed into and nothing
// happens (logged). Main thread only.

#include <cstdint>
#include <memory>
#include <string>

namespace glyphora {

class FontDelegate;

void switchFontAfterDrop(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                         const std::string& title, std::int32_t pid);

} // namespace glyphora
