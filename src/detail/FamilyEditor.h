#pragma once
// Opens the family editor window for a set of fonts and keeps it in the
// current theme. One window at a time: a second show() brings the same
// window forward with the new fonts; once the window reports that it closed,
// the next show() builds a new one. The window itself is made by the
// factory (the family editor's own views). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

// The family editor window as the presenter drives it.
class FamilyEditorWindow {
public:
    virtual ~FamilyEditorWindow() = default;
    // Brings the window forward.
    virtual void show() = 0;
    // The fonts to edit become the editor's targets and its selection; it
    // loads their related families and reloads.
    virtual void edit(const std::vector<std::string>& fontIDs) = 0;
    // The current theme's appearance and colours.
    virtual void applyTheme() = 0;
};

class FamilyEditor {
public:
    // Makes a window; the window calls windowDidClose() when it closes.
    using WindowFactory = std::function<std::shared_ptr<FamilyEditorWindow>(FamilyEditor& presenter)>;

    explicit FamilyEditor(WindowFactory makeWindow) : makeWindow_(std::move(makeWindow)) {}

    // An empty list opens the editor to manage families.
    void show(const std::vector<std::string>& fontIDs);
    // Nothing without a window.
    void applyTheme();
    // The window has closed: it is let go.
    void windowDidClose() { window_.reset(); }

    bool hasWindow() const { return window_ != nullptr; }
    FamilyEditorWindow* window() const { return window_.get(); }

private:
    WindowFactory makeWindow_;
    std::shared_ptr<FamilyEditorWindow> window_;
};

} // namespace glyphora
