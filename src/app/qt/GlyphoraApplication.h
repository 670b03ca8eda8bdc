#pragma once
// The program's QApplication. An exception thrown by an event handler never
// crosses Qt's event loop: it is logged as an error and recorded by the
// crash reporter, and the event counts as not handled.

#include <QApplication>

#include <functional>
#include <string>

namespace glyphora {

class GlyphoraApplication final : public QApplication {
public:
    GlyphoraApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs one delivery; what it throws is reported as thrown while
    // delivering `what`, and the delivery answers false.
    static bool deliverGuarded(const std::function<bool()>& delivery, const std::string& what);
};

} // namespace glyphora
