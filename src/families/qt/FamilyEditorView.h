#pragma once
// The family editor window: a switcher between all families of the edited
// fonts, suggestions and the user's edited families, with their count; the
// family table; an action bar per workflow (the family name field with its
// name suggestions and Apply; Apply All; Revert All); context menus; the
// loading, empty and failure messages; confirmation popovers before writes
// that ask for them. Its geometry is kept under "FamilyEditorWindow".

#include "detail/FamilyEditor.h"
#include "families/FamilyEditorState.h"
#include "ui/tables/qt/TableView.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace glyphora {

class FrameAutosave;

class ConfirmViewController;
class FamilyTableModel;
class FontDelegate;
class ItemRevealing;
class PathControl;
class PopoverController;

// Its table's Select All and Deselect All are the window's: they tick fonts.
class FamilyEditorView final : public QWidget, public FamilyEditorWindow, public TableViewDelegate {
public:
    static constexpr const char* frameAutosaveName = "FamilyEditorWindow";

    // onClose runs when the window closes.
    FamilyEditorView(FamilyEditorState::Services services, std::function<void()> onClose);
    ~FamilyEditorView() override;

    void show() override;
    void edit(const std::vector<std::string>& fontIDs) override;
    void applyTheme() override;

    FamilyEditorState& state() { return *state_; }
    TableView* table() const { return table_; }
    QLineEdit* nameField() const { return nameField_; }
    QPushButton* applyButton() const { return applyButton_; }
    QPushButton* applyAllButton() const { return applyAllButton_; }
    QPushButton* revertAllButton() const { return revertAllButton_; }
    QToolButton* namesButton() const { return namesButton_; }
    QToolButton* workflowButton(FamilyEditorState::Workflow workflow) const;
    QLabel* countLabel() const { return countLabel_; }
    QLabel* selectedLabel() const { return selectedLabel_; }
    // The loading, empty or failure message; hidden while rows show.
    QLabel* messageLabel() const { return messageLabel_; }
    // The line under the empty message; hidden with any other message.
    QLabel* messageDetailLabel() const { return messageDetail_; }
    // The bar under the table with the workflow's controls.
    QWidget* actionBar() const;
    // The suggestions' filter: merges only or splits only; both unchecked lists both.
    QToolButton* filterButton(FontGroup::Action action) const;
    // The question shown now; none when no popover asks.
    ConfirmViewController* confirmation() const;

    // The name suggestions' menu, made afresh.
    std::unique_ptr<QMenu> makeNameMenu();
    // The context menu of a table row, made afresh for the current workflow:
    // a title, then what can be done to the font or family. onCheckbox: the
    // menu of a font's checkbox (the font, Select All, Deselect All).
    std::unique_ptr<QMenu> makeContextMenu(int row, bool onCheckbox = false);
    // A click on a table row, as the mouse gives it; also Return on the chosen row.
    void clickRow(int row, bool shift);
    // The table's chosen row (keys act on it); -1 when none.
    int selectedRow() const;
    // Delete on a row: an applied suggestion is reverted; a family's or a
    // font's ticks are removed.
    void revertOrDeselect(int row);
    // A press in a table cell: the source cell's path, the main-preview
    // marker's menu, or a click on the row. alt shows the path from the
    // font's source folder.
    void pressCell(const QModelIndex& cell, const QPoint& at, bool shift, bool alt);
    // A double click on a table row (-1 below the rows): closes the path
    // popup; a row whose press showed the path instead of toggling is
    // toggled now.
    void doubleClickRow(int row);

    // Where a font row's menu takes its Info submenu and path rows from, and
    // which answers them; none leaves them out.
    void setFontDelegate(std::shared_ptr<FontDelegate> delegate) { fontDelegate_ = std::move(delegate); }
    // Where revealing a path component asks the desktop; none reveals nothing.
    void setRevealer(std::shared_ptr<ItemRevealing> revealer) { revealer_ = std::move(revealer); }
    // Shows the path of a font row's file in a popup beside its source cell;
    // from its source folder on when relativeToSource.
    void showPath(int row, bool relativeToSource);
    // The path control of the popup shown last; none once it closed.
    PathControl* pathControl() const;
    // The menu of a font row's main-preview marker, made afresh.
    std::unique_ptr<QMenu> makePrimaryMenu(int row);

    // Apply in the manual workflow: groups the ticked fonts under the typed
    // name, asking first when an existing family is partly ticked.
    void applyName();
    void applyAll();
    void revertAll();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void showState();
    void updateApplyButton();
    // richQuestion, when given, is shown in place of the plain question.
    // A destructive question's confirm button is marked and never answers Return.
    void ask(const QString& question, const QString& confirmText, QWidget& anchor, std::function<void()> onConfirm,
             const QString& richQuestion = {}, bool destructive = false);

    std::unique_ptr<FamilyEditorState> state_;
    std::function<void()> onClose_;
    FamilyTableModel* model_ = nullptr;
    TableView* table_ = nullptr;
    QWidget* messageView_ = nullptr;
    QLabel* messageLabel_ = nullptr;
    QLabel* messageDetail_ = nullptr;
    QToolButton* filterButtons_[2] = {};
    QLabel* countLabel_ = nullptr;
    QLabel* selectedLabel_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QToolButton* namesButton_ = nullptr;
    QPushButton* applyButton_ = nullptr;
    QPushButton* applyAllButton_ = nullptr;
    QPushButton* revertAllButton_ = nullptr;
    QStackedWidget* actionBar_ = nullptr;
    QToolButton* switcher_[3] = {};
    std::unique_ptr<PopoverController> popover_;
    std::shared_ptr<ItemRevealing> revealer_;
    std::shared_ptr<FamilyEditorRepo> repo_;
    std::shared_ptr<FontDelegate> fontDelegate_;
    QPointer<QWidget> pathPopup_;
    // The row whose last press showed the path popup.
    std::optional<int> pathPressRow_;
    // A ConfirmViewController, gone with its popover.
    QPointer<QObject> confirmation_;
    // The name field follows the ticks until the user types.
    bool nameEdited_ = false;
    // The name field takes the focus once the fonts the editor opened for are read.
    bool focusPending_ = false;
    // Made when the window is first shown; a child of the window.
    FrameAutosave* frame_ = nullptr;
};

// The window factory of the family editor's presenter: windows over the
// repository, reading on the font action queue.
FamilyEditor::WindowFactory familyEditorWindowFactory(std::shared_ptr<FamilyEditorRepo> repo,
                                                     std::shared_ptr<ItemRevealing> revealer = nullptr,
                                                     std::shared_ptr<FontDelegate> fontDelegate = nullptr);

} // namespace glyphora
