#pragma once
// The alert service on the desktop. Each alert is a dialog of our own: an
// icon for its style, the title, the informative text, the list of affected
// items, the "do not ask again" box, a Help button when a help link is given,
// and the buttons, the first rightmost; the alert's default button (the
// first unless it names another) is the default and has the focus. A
// destructive answer is marked (ui/alerts/qt/DestructiveAnswer) and is never the
// default nor what Escape answers (alertlayout::alertAnswers).
//
// Where it shows is decided anew for every alert: window-modal on the window
// the resolver names when that window is visible (open(): show() returns at
// once); otherwise application-modal, after logging the warning "Could not
// begin window sheet, missing window", in a nested event loop (exec()) that
// keeps draining the main queue. Either way the closure is called once, on
// the main thread, after the alert has ended, with 1000 for the first button,
// 1001 for the second... Escape and the window's close button answer the
// last button that is not destructive, Return the default one. One question
// shows at a time (ui/alerts/qt/QuestionQueue): an alert asked while another
// question is open waits for it to end, and is placed when it shows.
//
// Texts from fonts and files are shown as plain text. Help opens only web
// links (http and https). Main thread only.

#include "foundation/Alerting.h"
#include "foundation/ProgressObservable.h"

#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace glyphora {

class Alerter final : public Alerting {
public:
    // The window that should carry the alert, asked for each alert; null for none.
    using WindowResolver = std::function<QWidget*()>;
    // Opens a help link; the desktop's browser by default.
    using LinkOpener = std::function<void(const QUrl&)>;

    explicit Alerter(WindowResolver windowResolver, LinkOpener openLink = nullptr);

    void show(const Alert& alert, const std::optional<std::string>& help,
              std::function<void(AlertResponse)> onResponse) override;
    // Only a progression that can be observed can end its sheet: anything
    // else is logged and shows nothing.
    void showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                      std::shared_ptr<ProgressUpdatable> progression) override;
    // A 300 × 100 sheet with the message panel, on the resolved window (none:
    // nothing is shown). It ends when the progression reports that it has
    // finished, or at once when it had finished already; then "Progression
    // sheet done" is logged (debug).
    void showProgress(const std::optional<std::string>& title, const std::optional<std::string>& message,
                      std::shared_ptr<ProgressObservable> progression);

    // The help link of the alert on screen; cleared when any alert of this
    // service ends.
    const std::optional<std::string>& help() const;
    // The Help button: opens the stored link when it is a web link. Always
    // answers true (nothing else looks for help).
    bool alertShowHelp();

    // A read-only, unfocusable scrolling list of the lines in a rounded box of
    // the theme's Base colour: 280 or 360 wide, 80 or 140 high (see
    // alertlayout::listAccessorySize). A single line (a path) is never
    // wrapped: the box widens to it, up to 560, and scrolls beyond. The
    // caller owns it.
    static QWidget* listAccessory(const std::vector<std::string>& items);

    // The message that opens the modal path.
    static constexpr const char* missingWindowWarning = "Could not begin window sheet, missing window";
    static constexpr const char* progressSheetDone = "Progression sheet done";

private:
    struct State {
        std::optional<std::string> help;
        LinkOpener openLink;
    };

    static void openHelp(const State& state);
    // Shows the alert now; returns its dialog while it is open (none once a
    // modal one has ended).
    static QDialog* present(const WindowResolver& windowResolver, const std::shared_ptr<State>& state,
                            const Alert& alert, const std::optional<std::string>& help,
                            std::function<void(AlertResponse)> onResponse);

    WindowResolver windowResolver_;
    std::shared_ptr<State> state_;
};

} // namespace glyphora
