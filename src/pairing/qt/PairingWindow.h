#pragma once
// One pairing window: the sidebar of the blocks' fonts and the editable text
// layout side by side in the collapsible split view, scrolled together, and
// the bar along the bottom. Keys it gets go through a KeyScroller: Left and
// Right step through the families, Page Up and Page Down (and Alt+Up,
// Alt+Down) through the styles of the selected blocks' family, Up and Down
// through the blocks; Delete removes the current family (only while at least
// two are left) and Alt+Shift+minus narrows the tracking by a large step.
// While it is the active window it answers the View and Typography menus
// and its font commands (PairingActions, attached to the window for the
// action router), Ctrl+T tags its fonts and Ctrl+P (the layout menu's Print
// item) prints the text through the print dialog. The sidebar width opens from "pairingStudioSidebarSize" (clamped to
// 80...600) and is stored, truncated, when the user finishes a resize; the
// frame is kept under "LayoutWindow", shared by every pairing window.
// Main thread only.

#include "detail/qt/DetailTextController.h"
#include "detail/qt/LayoutPrintCoordinator.h"
#include "pairing/PairingActions.h"
#include "pairing/PairingModel.h"
#include "pairing/qt/PairingSidebar.h"
#include "pairing/qt/PairingToolbar.h"
#include "pairing/qt/PairingViews.h"
#include "pairing/qt/ThemeWrapper.h"
#include "base/notify/NotificationCenter.h"
#include "ui/theme/DisplayTheme.h"
#include "ui/gestures/KeyScrolling.h"
#include "ui/gestures/qt/KeyScroller.h"

#include <QMainWindow>
#include <QPointer>
#include <QPrintDialog>

#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QScrollArea;
class QVariantAnimation;

namespace glyphora {

class FontDelegate;
class FrameAutosave;
class SplitView;
class TagAttachPopoverController;

class PairingWindow : public QMainWindow, public KeyScrollable {
    Q_OBJECT
public:
    // `model` and `text` outlive the window (the studio owns all three).
    PairingWindow(PairingModel& model, DetailTextController& text, int number, Preferences& prefs);
    ~PairingWindow() override;

    int number() const { return number_; }
    PairingModel& model() { return model_; }
    PairingSidebar* sidebar() const { return sidebar_; }
    PairingToolbar* toolbar() const { return toolbar_; }
    SplitView* splitView() const { return split_; }
    QScrollArea* scrollArea() const { return scroll_; }
    ThemeWrapper& theme() { return theme_; }
    ThemeWrapper& contentTheme() { return contentTheme_; }
    PairingActions& actions() { return *actions_; }

    // The frame that every pairing window keeps in the preferences.
    static constexpr const char* frameAutosaveName = "LayoutWindow";

    // What the studio gives: the font delegate (quick tagging, the family
    // editor, the rows' menus) and the theme manager (Night Mode, colours).
    void setFontDelegate(std::shared_ptr<FontDelegate> delegate);
    void setThemeManager(std::shared_ptr<ThemeManager> themes);

    void updateTheme(const DisplayTheme& theme);
    // Works out the blocks' frames in the text view and hands them to the model.
    void updateBlockFrames();
    void scheduleBlockFrames();
    // The print of the layout on screen: a copy that is never saved, with
    // 40-point margins, titled after the window.
    std::shared_ptr<LayoutPrintCoordinator> printCoordinator() const;
    // Prints it, with the progress of a long print.
    void print(QPrinter& printer);
    // The layout menu's Print item, with its shortcut (Ctrl+P).
    QAction* printAction() const { return printAction_; }
    // Opens the print dialog as a sheet of the window and prints what it accepts.
    void printWithDialog();
    // The print dialog while it is open; none otherwise.
    QPrintDialog* printDialog() const { return printDialog_; }
    // Quick tagging of the selected blocks' families, above the bar's part
    // below the sidebar.
    void quickAttach();
    // Quick tagging of these fonts (a row's family or font) from the toolbar.
    void quickAttach(const std::vector<ManagedFont>& fonts, const FontDelegate::Origin& origin);
    // Chooses the block alone and opens its settings, scrolled into view.
    void showBlockOptions(std::size_t block);
    const std::shared_ptr<TagAttachPopoverController>& quickAttachPopover() const { return quickAttach_; }

    // KeyScrollable.
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;
    void moveToPrevious() override;
    void moveToNext() override;
    // Glides from where the window is to `target` along an arc (none of it
    // under reduced motion, or where windows cannot place themselves).
    void animateCascade(const QPoint& target, std::function<void()> completion = {});
    bool isAnimating() const { return animating_; }

    std::function<void()> onClose;
    std::function<void()> onActivate;
    // Opens a font's details in the main window, from the sidebar's font
    // menu; none: the menu's detail rows do nothing.
    void setFontDetailsShower(std::function<void(const FontDetailTarget&)> shower);
    // The program's preview colour chooser, opened by the View menu's item
    // while this window is active; none: the item is off.
    void setPreviewColorChooser(std::function<void(const ActionSender&)> chooser);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the settings of the block, scrolled into view; nothing for a block that is not there.
    void showBlockSettings(std::size_t block);
    void rebuildActions();
    void paintScrollBackground();
    PairingActions::Hooks actionHooks();

    PairingModel& model_;
    DetailTextController& text_;
    int number_;
    Preferences& prefs_;
    std::unique_ptr<PairingActions> actions_;
    std::shared_ptr<FontDelegate> fontDelegate_;
    std::function<void(const ActionSender&)> previewColorChooser_;
    std::function<void(const FontDetailTarget&)> showFontDetails_;
    std::shared_ptr<ThemeManager> themes_;
    std::shared_ptr<TagAttachPopoverController> quickAttach_;
    KeyScroller keyScroller_;
    // A child of the window.
    FrameAutosave* frame_ = nullptr;
    QAction* printAction_ = nullptr;
    QPointer<QPrintDialog> printDialog_;
    ThemeWrapper theme_;
    ThemeWrapper contentTheme_;
    PairingSidebar* sidebar_ = nullptr;
    PairingToolbar* toolbar_ = nullptr;
    SplitView* split_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    NotificationCenter::Token sidebarResize_;
    NotificationCenter::Token sidebarFrame_;
    bool animating_ = false;
    bool framesPending_ = false;
    std::vector<PairingModel::Frame> lastFrames_;
};

} // namespace glyphora
