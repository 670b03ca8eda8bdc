#pragma once
// What the main content area hands its zoom gestures to: pinches (native
// zoom gestures, with their begin and end) and Ctrl + wheel turns anywhere
// inside the area, before the widget under the pointer sees them. The
// toolbar implements it with its magnification gesture, which zooms what
// the screen on top names. Main thread only.

class QInputEvent;

namespace glyphora {

class MagnificationHandler {
public:
    virtual ~MagnificationHandler() = default;
    // Answers whether the event was used; a used event goes no further.
    virtual bool handleMagnification(QInputEvent& event) = 0;
};

} // namespace glyphora
