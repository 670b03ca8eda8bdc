#pragma once
// The duplicates window: a toolbar with the All/Exact switcher and the count
// of copies that would go (each font keeps one); the table of groups and copies; a bar with the rule menu
// ("Select Duplicates"), the settings menu, the count of copies chosen and
// Remove. Removal asks, in a popover, between Move to Trash and Remove from
// Library; a protected copy ticked by hand shows why it is only forgotten.
// A click on a copy's location shows its path, from which every copy in a
// folder can be chosen. Its geometry is kept under "DuplicatesWindow".
//
// While open it follows the library: copies that join or leave it show up
// or go without a new search being asked for.
//
// While a search runs, a panel lies over the table with rotating messages
// and a busy bar; a result waits until the panel has faded in, then the
// table takes it and the panel fades out (or turns into the empty or
// failure message).

#include "families/DuplicateFinder.h"
#include "families/DuplicateWindowState.h"
#include "foundation/SimplePromise.h"
#include "ui/alerts/RandomMessageProvider.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;

namespace glyphora {

class FrameAutosave;
class MessageViewController;
class Progression;
class TimedQueue;

class ConfirmViewController;
class DuplicateHandler;
class DuplicateTableModel;
class ItemRevealing;
class PathControl;
class PopoverController;
class TableView;

class DuplicatesWindow final : public QWidget, public DuplicatesWindowing {
public:
    static constexpr const char* frameAutosaveName = "DuplicatesWindow";

    // The state's handler is `handler` too; onClose runs when the window
    // closes. The searching messages move on over `messageQueue` (the main
    // queue when null) in the order `shuffle` gives (random when null).
    DuplicatesWindow(DuplicateWindowState::Services services, std::shared_ptr<DuplicateHandler> handler,
                     std::shared_ptr<ItemRevealing> revealer, std::function<void()> onClose,
                     std::shared_ptr<TimedQueue> messageQueue = nullptr,
                     RandomMessageProvider::Shuffle shuffle = nullptr);
    ~DuplicatesWindow() override;

    void show() override;
    void reload() override;
    void applyTheme() override;

    DuplicateWindowState& state() { return *state_; }
    QToolBar* toolbar() const { return toolbar_; }
    QToolButton* switcherButton(bool exact) const { return exact ? exactButton_ : allButton_; }
    QLabel* totalLabel() const { return totalLabel_; }
    QLabel* selectedLabel() const { return selectedLabel_; }
    QPushButton* removeButton() const { return removeButton_; }
    QPushButton* selectButton() const { return selectButton_; }
    QPushButton* settingsButton() const { return settingsButton_; }
    TableView* table() const { return table_; }
    // The searching, empty or failure panel over the table; it leaves the
    // window once rows show.
    QWidget* messagePanel() const;
    QLabel* messageTitle() const;
    QLabel* messageText() const;
    MessageViewController& message() const { return *message_; }
    // The removal question while it shows.
    ConfirmViewController* confirmation() const;
    // The popover on screen, if any (the question, the protected-font note or a path).
    PopoverController* popover() const { return popover_.get(); }
    // The path control of the location popover while it shows.
    PathControl* pathControl() const;

    // The menus, made afresh.
    std::unique_ptr<QMenu> makeAutoSelectMenu();
    std::unique_ptr<QMenu> makeSettingsMenu();
    std::unique_ptr<QMenu> makeContextMenu(int row);
    // The path control's menu for the folder or file at `path`.
    std::unique_ptr<QMenu> makePathMenu(const std::string& path);

    // The check of a copy row clicked: chosen or let go, with the
    // protected-font note when a copy that cannot go to the Trash is chosen.
    void clickCheck(int row);
    // Return or a double click: a group by the automatic rule, a copy toggled.
    void toggleRow(int row);
    // Delete: a group's copies or one copy let go.
    void deselectRow(int row);
    // The location popover of a copy row, with the path from its linked
    // folder when `relative`. From the keyboard (Ctrl+L on a copy row) the
    // path takes the focus: the arrows choose a component, Return opens its
    // menu, Escape closes the popover.
    void showPathPopover(int row, bool relative, bool focusPath = false);
    // "Remove": the question between Move to Trash and Remove from Library.
    void askRemoval();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void showState();
    // A search's result reaches the state once the searching panel is in.
    void afterReveal(std::function<void()> work);
    void showSearchResult();
    void updateControls();
    void updateSelectedCount();
    // Group rows span the table and are taller than copy rows.
    void layOutRows();
    // The columns beside the file name as wide as their texts, within bounds.
    void fitColumns();
    void fillMenu(QMenu& menu, const DuplicateMenu& items);
    void showPopover(QWidget* content, QWidget& anchor, const QRect& rect, bool beside);

    std::unique_ptr<DuplicateWindowState> state_;
    std::shared_ptr<DuplicateHandler> handler_;
    std::shared_ptr<ItemRevealing> revealer_;
    std::function<void()> onClose_;
    DuplicateTableModel* model_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QToolButton* allButton_ = nullptr;
    QToolButton* exactButton_ = nullptr;
    QLabel* totalLabel_ = nullptr;
    TableView* table_ = nullptr;
    std::unique_ptr<MessageViewController> message_;
    // The searching panel's fade-in; results wait for it.
    SimplePromise<> searchReveal_ = SimplePromise<>::fulfilled();
    // The searching panel's bar: it never advances.
    std::shared_ptr<Progression> searchProgress_;
    // True while a search's result is handed to the state.
    bool deliveringResult_ = false;
    // Whether a search has shown its result: the selection label counts from then on.
    bool resultShown_ = false;
    QWidget* actionBar_ = nullptr;
    QLabel* selectedLabel_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QPushButton* selectButton_ = nullptr;
    QPushButton* settingsButton_ = nullptr;
    std::unique_ptr<PopoverController> popover_;
    QPointer<QObject> confirmation_;
    // A PathControl, gone with its popover.
    QPointer<QWidget> pathControl_;
    // Made when the window is first shown; a child of the window.
    FrameAutosave* frame_ = nullptr;
    // The columns the user resized, which fitColumns() leaves alone.
    std::set<int> userSizedColumns_;
    bool fittingColumns_ = false;
};

// The duplicate finder's window factory over the services and the handler.
DuplicateFinder::WindowFactory duplicatesWindowFactory(std::function<DuplicateWindowState::Services()> services,
                                                       std::shared_ptr<DuplicateHandler> handler,
                                                       std::shared_ptr<ItemRevealing> revealer);

} // namespace glyphora
