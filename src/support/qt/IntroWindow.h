#pragma once
// The welcome window: the maker's welcome page, fetched over https (5 s,
// status below 400, at most 4 MiB) and shown in a text browser, which runs
// no scripts and loads nothing outside the page; without a content server,
// the welcome page that ships with the program is shown instead. The page
// speaks to the program through links "glyphora-app:<name>?body=<JSON>": close, openURL,
// support, rate, preferences, update and error; "glyphora-help:" links
// open the program's help. A failed load closes the
// window; closing drops the page. Main thread only.

#include "platform/facilities/net/HttpTask.h"
#include "support/AppLink.h"
#include "support/WelcomePage.h"

#include <QTextBrowser>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace glyphora {

// A text browser that loads no resource: images, style sheets and the like
// outside the page stay out. Each refused image shows as a quiet placeholder
// (at the size the page gives it), not as a broken file.
class PageBrowser final : public QTextBrowser {
public:
    // Between the page's text and the window's edges.
    static constexpr int pageMargin = 24;

    explicit PageBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // What stands in for every image of the page.
    QImage placeholderImage() const;
};

class IntroWindow final : public QWidget {
public:
    struct Actions {
        std::function<void()> support;
        std::function<void()> update;
        // Opens a checked web or mail address; the desktop's handler by default.
        std::function<void(const std::string&)> openURL;
    };

    explicit IntroWindow(Actions actions, net::HttpConfiguration http = defaultConfiguration());
    ~IntroWindow() override;
    static net::HttpConfiguration defaultConfiguration();

    // Replaces whatever page is shown by the page at the address; does not
    // bring the window to the screen.
    void show(const std::string& address, WelcomePage::Trigger trigger);
    // Replaces whatever page is shown by the page shipped with the program
    // (used when no content server is configured); false, with the window
    // closed, when the file cannot be read.
    bool showLocal(const std::filesystem::path& page);
    bool hasPage() const { return pageShown_; }
    PageBrowser* browser() const { return browser_; }
    AppLink& appLink() { return appLink_; }
    // The page messages the window answers.
    const AppLink::Handlers& handlers() const { return handlers_; }

    // Runs once a load has finished (shown or failed), for tests and callers.
    std::function<void(bool shown)> onLoaded;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void followLink(const QUrl& url);
    void loaded(std::uint64_t generation, net::Outcome<net::DataResult> outcome, const std::string& address);
    void fail();

    Actions actions_;
    net::HttpConfiguration http_;
    AppLink appLink_{"Intro"};
    AppLink::Handlers handlers_;
    PageBrowser* browser_;
    bool pageShown_ = false;
    std::uint64_t generation_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace glyphora
