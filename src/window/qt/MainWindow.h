#pragma once
// The program's one main window. Beyond a plain QMainWindow it
// - hands the keyboard focus to a widget its owner chooses (the preferred
//   responder) whenever the focus would fall on the window itself;
// - never grows taller than its screen can show (the available area, or the
//   whole screen in full screen), re-checked when it moves to another screen;
// - opens at 880 × 750 centred, or at the frame it was left at, which it
//   keeps in the preferences under "MainWindow" (saveGeometry());
// - answers the window commands of the menu (close, minimise, full screen);
// - once its owner lists its panes, walks them with Tab and Shift+Tab and
//   jumps between them with F6 and Shift+F6 (FocusPanes).
// Main thread only.

#include "ui/frames/qt/SheetWindow.h"
#include "window/ActionRouting.h"

#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace glyphora {

class FocusPanes;
class UserDefaults;

class MainWindow : public QMainWindow, public CommandResponder, public SheetWindow {
    Q_OBJECT
public:
    // The preference under which the frame is kept.
    static constexpr const char* frameAutosaveName = "MainWindow";

    // The frame is read from and written to `defaults` (the program's
    // preferences when null).
    explicit MainWindow(std::shared_ptr<UserDefaults> defaults = nullptr);
    ~MainWindow() override;

    // The first MainWindow among the application's top-level widgets, or null.
    static MainWindow* current();

    // Asked for the widget that takes the focus in place of the window; may
    // answer null, which leaves the focus on the window.
    void setPreferredResponder(std::function<QWidget*()> responder);
    // Focuses `widget`, or the preferred responder when `widget` is null or
    // the window itself. Answers whether a widget took the focus.
    bool makeFirstResponder(QWidget* widget);

    // The panes that Tab walks and F6 jumps between, in their order; asked
    // at every move. Until set, Tab follows Qt's own focus chain.
    void setFocusPanes(std::function<std::vector<QWidget*>()> panes);
    FocusPanes* focusPanes() const { return focusPanes_; }

    bool isFullScreenState() const { return isFullScreen_; }
    // The content's height limit in force, if any.
    std::optional<int> contentHeightLimit() const { return heightLimit_; }

    // Sets the frame (the window's geometry without decorations), limited to
    // what the screen can show; answers the frame used.
    QRect constrainFrame(const QRect& proposed);

    // Writes the frame to the preferences now (it is also written shortly
    // after every move or resize, and when the window closes).
    void saveFrame();

    // Sheets are placed and opened by `presenter` (its owner's, which knows
    // where the toolbar ends); until it is set the window carries none.
    void setSheetPresenter(std::function<void(QDialog&)> presenter) { sheetPresenter_ = std::move(presenter); }
    bool presentSheet(QDialog& dialog) override;

    // The window's commands: close, minimise, full screen.
    bool handlesCommand(MenuCommand command) const override;
    void performCommand(MenuCommand command) override;
    std::optional<bool> commandState(MenuCommand command) const override;

signals:
    // Full screen was entered or left.
    void fullScreenChanged(bool isFullScreen);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    std::function<void(QDialog&)> sheetPresenter_;

    void placeOnFirstShow();
    void constrainContent(std::optional<int> height);
    void onScreenChanged();
    void scheduleFrameSave();

    std::shared_ptr<UserDefaults> defaults_;
    std::function<QWidget*()> preferredResponder_;
    FocusPanes* focusPanes_ = nullptr;
    bool isFullScreen_ = false;
    bool placed_ = false;
    std::optional<int> heightLimit_;
    QTimer frameSaveTimer_;
};

} // namespace glyphora
