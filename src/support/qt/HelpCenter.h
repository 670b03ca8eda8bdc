#pragma once
// The help and the About window of the running program. "Glyphora Help"
// (F1) shows the help that ships with the program, or the content server's
// help articles when a server is configured; "glyphora-help:" links opened
// anywhere in the program (an alert's Help button, a help button, the
// welcome page) reach the help window through the desktop services, for
// which this object is the handler of that scheme while it lives. Each window
// is made on first use and then kept. Main thread only.

#include "support/HelpPages.h"

#include <QObject>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <string_view>

namespace glyphora {

class AboutWindow;
class Alerting;
class HelpWindow;

class HelpCenter final : public QObject {
    Q_OBJECT

public:
    // `alerts` tell why a page of the content server could not be opened.
    explicit HelpCenter(std::shared_ptr<Alerting> alerts, std::filesystem::path folder = HelpPages::folder());
    ~HelpCenter() override;

    void showHelp(std::string_view article = HelpPages::contents, std::string_view section = {});
    void showAbout();

    HelpWindow* helpWindow() const { return help_.get(); }
    AboutWindow* aboutWindow() const { return about_.get(); }

public slots:
    // A "glyphora-help:" link; any other link is refused and logged.
    void openLink(const QUrl& url);

private:
    std::shared_ptr<Alerting> alerts_;
    std::filesystem::path folder_;
    std::unique_ptr<HelpWindow> help_;
    std::unique_ptr<AboutWindow> about_;
};

} // namespace glyphora
