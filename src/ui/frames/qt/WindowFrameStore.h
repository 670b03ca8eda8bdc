#pragma once

#include <QObject>

#include <functional>
#include <string>

class QWidget;

namespace glyphora {

class UserDefaults;

// A window's frame kept in the preferences under its autosave name, as Qt
// records it (position, size and screen).
namespace windowframes {

// Gives the window the frame stored under `key`; false when none is stored or
// Qt cannot read it, and the window keeps its frame.
bool restore(QWidget& window, const UserDefaults& defaults, const std::string& key);
void save(const QWidget& window, UserDefaults& defaults, const std::string& key);

} // namespace windowframes

// Keeps a window's frame under its autosave name: the stored frame is given
// the first time the window is placed, and the frame is saved whenever the
// shown window moves, resizes or closes. Placing goes through the shared
// window placement (ui/frames/qt/WindowPlacer): without a stored frame the window
// is centred on the main window's screen, and a stored frame that no longer
// lies on that screen is moved onto it.
class FrameAutosave final : public QObject {
public:
    using Defaults = std::function<UserDefaults&()>;
    FrameAutosave(QWidget& window, Defaults defaults, std::string key);

    // Restores the stored frame the first time, or centres the window when
    // none is stored; a later call for a hidden window (about to show again)
    // keeps it on the screen. Call it before showing the window.
    void place();
    // While paused the frame is not saved: moves and resizes the program
    // makes itself (an animation) are no frame the user chose.
    void setPaused(bool paused) { paused_ = paused; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    Defaults defaults_;
    std::string key_;
    bool placed_ = false;
    bool paused_ = false;
};

} // namespace glyphora
