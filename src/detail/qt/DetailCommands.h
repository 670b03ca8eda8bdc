#pragma once
// The detail pane's commands and its header gestures: the View menu's items
// for the pane, Quick Attach, pairing, printing, the header's menus and
// dragging the fonts out of the header. The pane answers its interfaces
// through them; they read and change the pane they belong to through its
// DetailCommandHost. Main thread only.

#include "detail/DetailCommandRules.h"
#include "navigation/ViewAction.h"

#include <QPoint>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QWidget;

namespace glyphora {

class DetailCommandHost;
struct FontDetailTarget;
struct MenuEntry;
class PrintCoordinator;
class TagAttachPopoverController;

class DetailCommands {
public:
    // `pane` owns the commands.
    explicit DetailCommands(DetailCommandHost& pane);
    ~DetailCommands();
    DetailCommands(const DetailCommands&) = delete;
    DetailCommands& operator=(const DetailCommands&) = delete;

    // The View menu's tabs and the pane's commands (default tab, target
    // family, Select All, Deselect All, Quick Attach, pairing).
    bool handlesAction(ViewAction action) const;
    bool validateAction(ViewAction action) const;
    void performAction(ViewAction action, ActionSender& sender);

    // The page of preview and facts, then the grid of the characters (the
    // Characters tab's when it was opened).
    std::shared_ptr<PrintCoordinator> printCoordinator();

    // The fonts the commands act on.
    DetailFontSets fontSets() const;
    // Opens the Quick Attach popover below the header for the fonts of the
    // origin; the header (and a family tab) show the fonts marked meanwhile.
    void quickAttach(DetailFontOrigin origin);
    const std::shared_ptr<TagAttachPopoverController>& quickAttachPopover() const { return popover_; }
    // The header's font menu, at a point of the screen; the family menu
    // below the view that asked for it. The menu on screen, if any.
    void showHeaderContextMenu(QPoint globalPos);
    void showFamilyMenu(QWidget& below);
    QMenu* shownMenu() const;

    // The header cell's gestures.
    void previewCellRightClicked();
    bool previewCellLongPressed(bool onAction, bool onActivation);
    void previewCellDragStarted();

private:
    void setHeaderHighlight(CellConfig::Highlight highlight, bool animated);
    void popUp(QMenu* menu, QPoint globalPos);
    // Answers the rows of a font menu that the font delegate leaves to the
    // pane (Quick Attach for the menu's origin, another face's details).
    std::function<void(const MenuEntry&)> menuResponder(DetailFontOrigin origin);
    // The position of a gesture on the header cell that names none.
    QPoint headerPointerPosition() const;
    void setPreferredDetail(const ActionSender& sender);
    void togglePreferTargetFamily();
    void pairFonts(const ActionSender& sender);
    // Another face of the family, on the tab the menu row names.
    void showFontDetails(const FontDetailTarget* target);
    bool isCollected() const;
    std::vector<ManagedFont> familyFonts() const;

    DetailCommandHost& pane_;
    QPointer<QMenu> shownMenu_;
    std::shared_ptr<TagAttachPopoverController> popover_;
};

} // namespace glyphora
