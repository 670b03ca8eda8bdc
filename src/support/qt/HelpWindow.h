#pragma once
// The help window: the help articles that ship with the program, shown in a
// text browser with Back, Forward and Contents. Links between articles and
// "glyphora-help:" links stay in the window; web and mail links open in the
// desktop's programs; nothing outside the help folder is read. Without the
// help folder (a broken install) the window says where it looked. Main
// thread only.

#include "support/HelpPages.h"

#include <QTextBrowser>
#include <QWidget>

#include <filesystem>
#include <string>
#include <string_view>

class QToolButton;

namespace glyphora {

// A text browser that reads pages, style sheets and images from one folder
// only.
class FolderBrowser final : public QTextBrowser {
public:
    explicit FolderBrowser(std::filesystem::path folder, QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
    // Whether the local file lies inside the folder.
    bool holds(const QUrl& url) const;

private:
    std::filesystem::path folder_;
};

class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(std::filesystem::path folder = HelpPages::folder());

    // Shows the article at its section; an article the folder lacks shows
    // the contents instead (false), and no help folder a page saying so.
    bool showArticle(std::string_view name, std::string_view section = {});
    // A link clicked in a page, or a "glyphora-help:" link from elsewhere.
    void followLink(const QUrl& url);

    // The shown article's name ("importing"); empty when none is shown.
    std::string currentArticle() const;
    FolderBrowser* browser() const { return browser_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }
    QToolButton* contentsButton() const { return contents_; }

private:
    void showMissingFolder();

    std::filesystem::path folder_;
    FolderBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QToolButton* contents_;
};

} // namespace glyphora
