#pragma once
// The high-contrast themes are made of the desktop's own colours
// (SystemColors): after new colours are installed, the next reads of
// Theme::systemLight() and Theme::systemDark() build them again. Main thread.

namespace glyphora {

void rebuildSystemThemes();

} // namespace glyphora
