#pragma once
// Opens the duplicates window and keeps it in the current theme. One window
// at a time: every showWindow() brings it forward and searches again; once
// the window reports that it closed, the next showWindow() builds a new one,
// which starts at "All" with nothing chosen. The window itself is made by
// the factory (the duplicates window's own views). Main thread only.

#include <functional>
#include <memory>

namespace glyphora {

// The duplicates window as the finder drives it.
class DuplicatesWindowing {
public:
    virtual ~DuplicatesWindowing() = default;
    // Brings the window forward.
    virtual void show() = 0;
    // Starts a new search at the precision the window shows.
    virtual void reload() = 0;
    // The current theme's colours.
    virtual void applyTheme() = 0;
};

class DuplicateFinder {
public:
    // Makes a window; the window calls windowDidClose() when it closes.
    using WindowFactory = std::function<std::shared_ptr<DuplicatesWindowing>(DuplicateFinder& finder)>;

    explicit DuplicateFinder(WindowFactory makeWindow) : makeWindow_(std::move(makeWindow)) {}

    void showWindow();
    // Nothing without a window.
    void applyTheme();
    // The window has closed: it is let go.
    void windowDidClose() { window_.reset(); }

    bool hasWindow() const { return window_ != nullptr; }
    DuplicatesWindowing* window() const { return window_.get(); }

private:
    WindowFactory makeWindow_;
    std::shared_ptr<DuplicatesWindowing> window_;
};

} // namespace glyphora
