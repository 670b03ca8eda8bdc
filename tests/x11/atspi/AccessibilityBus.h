#pragma once
// A private session bus and the desktop's accessibility bus on it, for tests
// that read the program as a screen reader does: a dbus-daemon of the test's
// own (never the user's session bus), and at-spi2-core's bus launcher, which
// that daemon starts on the first request and which starts the
// accessibility bus and its registry (at-spi2-registryd) in turn. Both go
// with the daemon when the session ends, and the daemon with this process.
//
// Start it after the display is chosen (DISPLAY set): the launcher tells
// the X server's root window where the accessibility bus is.

#include <sys/types.h>

#include <string>

namespace glyphora::x11test {

class AccessibilityBus {
public:
    // Starts both buses and points this process's environment at the
    // private session bus; failure() says why when either did not start.
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    const std::string& failure() const { return failure_; }
    // The accessibility bus's address, as the launcher gives it out.
    const std::string& address() const { return address_; }

private:
    pid_t daemon_ = -1;
    std::string failure_;
    std::string address_;
};

} // namespace glyphora::x11test
