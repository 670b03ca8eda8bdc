#pragma once
// The main window until the real one takes its place: an empty top-level
// window that the coordinator sizes, centres and shows.

#include "app/MainWindowPresenting.h"

#include <memory>
#include <string>

class QMainWindow;
class QString;
class QWidget;

namespace glyphora {

// Centres a top-level window, frame included, on its screen's available area.
void centreOnScreen(QWidget& window);

class PlaceholderWindow final : public MainWindowPresenting {
public:
    explicit PlaceholderWindow(const QString& title);
    ~PlaceholderWindow() override;

    void setContentSize(int width, int height) override;
    void center() override;
    void setFrameAutosaveName(const std::string& name) override;
    void showWindow() override;

    QMainWindow* widget() const { return window_.get(); }

private:
    std::unique_ptr<QMainWindow> window_;
    std::string autosaveName_;
};

} // namespace glyphora
