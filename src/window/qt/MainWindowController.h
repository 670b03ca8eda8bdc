#pragma once
// The controller of the program's main window: the window with its title
// strip, and the sheets of the window. A sheet is a window-modal dialog whose
// top edge sits on the bottom edge of the main content area's toolbar (the
// offset the owner gives, measured from the top of the window's content),
// centred over the window. Main thread only.

#include "foundation/Geometry.h"

#include <QRect>

#include <functional>
#include <memory>

class QDialog;

namespace glyphora {

class MainWindow;
class TitlebarManager;
class UserDefaults;

class MainWindowController {
public:
    // The frame is kept in `defaults` (the program's preferences when null).
    explicit MainWindowController(std::shared_ptr<UserDefaults> defaults = nullptr);
    ~MainWindowController();
    MainWindowController(const MainWindowController&) = delete;
    MainWindowController& operator=(const MainWindowController&) = delete;

    MainWindow& window() const { return *window_; }
    TitlebarManager& titlebarManager() const { return *titlebarManager_; }

    // The toolbar's bottom edge in the content's top-down coordinates; none
    // puts sheets at the top of the content.
    std::function<double()> getSheetTopOffset;

    // The attachment rectangle in the content's upward coordinates
    // (SheetPlacement): y is the content's height less the offset.
    Rect sheetRect(const Rect& proposed) const;
    // Where a sheet of the given size goes, in global coordinates.
    QRect sheetFrame(const QSize& size) const;
    // Shows the dialog as a sheet of the window: window-modal, placed by
    // sheetFrame(), opened without a nested event loop.
    void presentSheet(QDialog& dialog);

private:
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TitlebarManager> titlebarManager_;
};

} // namespace glyphora
