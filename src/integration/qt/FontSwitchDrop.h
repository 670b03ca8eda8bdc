#pragma once
// A font dropped on another program's window: on X11 the program owning the
// window under the drop point is found and the font switcher started for
// it. Elsewhere no other program's window can be found and nothing happens
// (logged). Main thread only.

#include <QPoint>

#include <memory>
#include <string>

namespace glyphora {

class FontDelegate;

void switchFontAfterDrop(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                         const std::string& title, QPoint screenPoint);

} // namespace glyphora
