#pragma once
// The program's QApplication. An exception thrown by an event handler never
// crosses Qt's event loop: it is logged as an error and recorded by the
// crash reporter, and the event counts as not handled.
//
// It holds the program's one theme manager, over the desktop's appearance
// (the settings portal, read without blocking, and the palette), and installs
// the desktop's animation switch for reduced motion.

#include <QApplication>

#include <functional>
#include <memory>
#include <string>

namespace glyphora {

class Preferences;
class PortalMotionSetting;
class QtAppearanceSource;
class ThemeManager;

class GlyphoraApplication final : public QApplication {
public:
    GlyphoraApplication(int& argc, char** argv);
    ~GlyphoraApplication() override;

    // Makes the theme manager and applies the theme at once: the
    // application's palette follows it from then on. What the portal says
    // arrives later and applies as a desktop change. Main thread; once.
    void startTheme(Preferences& prefs);
    // The one theme manager; null before startTheme().
    const std::shared_ptr<ThemeManager>& themeManager() const { return themeManager_; }

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery; what it throws is reported as thrown while
    // delivering `what`, and the delivery answers false.
    static bool deliverGuarded(const std::function<bool()>& delivery, const std::string& what);

private:
    std::shared_ptr<QtAppearanceSource> appearance_;
    std::shared_ptr<PortalMotionSetting> motion_;
    std::shared_ptr<ThemeManager> themeManager_;
};

} // namespace glyphora
