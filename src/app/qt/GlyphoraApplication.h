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

class ApplicationTheme;
class Preferences;

class GlyphoraApplication final : public QApplication {
public:
    GlyphoraApplication(int& argc, char** argv);
    ~GlyphoraApplication() override;

    // Makes the program's theme (see ApplicationTheme) over the session bus.
    // Main thread; once.
    void startTheme(Preferences& prefs);
    // Null before startTheme().
    const ApplicationTheme* theme() const { return theme_.get(); }

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery; what it throws is reported as thrown while
    // delivering `what`, and the delivery answers false.
    static bool deliverGuarded(const std::function<bool()>& delivery, const std::string& what);

private:
    std::unique_ptr<ApplicationTheme> theme_;
};

} // namespace glyphora
