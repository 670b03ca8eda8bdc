#pragma once
// The export submenu of the File menu: "Export 250 Fonts..." (Ctrl+Shift+E)
// exports the files of the fonts the front window works on, to a folder the
// user chooses; "Back Up Tags..." saves a backup of the whole library. Each time the menu opens, the first item's title counts the
// target fonts and the item is disabled when there are none; between openings
// it stays enabled so that its shortcut reaches exportFonts(), which then
// only logs. Main thread only.

#include "fileops/ExportAction.h"
#include "fileops/TargetFontsProviding.h"
#include "foundation/Alerting.h"

#include <QObject>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QMenu;

namespace glyphora {

class ExportChooser : public QObject {
    Q_OBJECT
public:
    // Makes the export of the target fonts; by default an ExportAction with
    // the chooser's alerter and the desktop given.
    using ActionFactory = std::function<std::shared_ptr<ExportAction>()>;

    // The provider is held weakly.
    ExportChooser(std::weak_ptr<TargetFontsProviding> provider, std::shared_ptr<Alerting> alerter,
                  ExportAction::Desktop desktop, QObject* parent = nullptr);

    void setProvider(std::weak_ptr<TargetFontsProviding> provider) { provider_ = std::move(provider); }
    void setActionFactory(ActionFactory factory) { makeAction_ = std::move(factory); }

    // A new menu with the two items; with isMain the chooser updates the
    // export item each time the menu is about to show.
    QMenu* makeMenu(bool isMain, QWidget* parent = nullptr);
    // Makes the main menu and sets it as the submenu of `slot` (the File
    // menu's export item); nothing without a slot.
    void installMenu(QAction* slot);

    // "Export 1 Font..." or "Export %d Fonts..." for a count of one or more, else "Export Fonts...".
    static QString exportTitle(std::optional<std::size_t> count);

    // Exports the target fonts; logs "No fonts to export" without any.
    void exportFonts();
    // Asks where to save a backup of the whole library, and writes it.
    void backupLibrary();
    // Updates the menu's export items as it is about to show.
    void menuNeedsUpdate(QMenu& menu);

    static constexpr const char* exportItemName = "exportFontsItem";
    static constexpr const char* backupItemName = "backupTagsItem";

private:
    std::weak_ptr<TargetFontsProviding> provider_;
    std::shared_ptr<Alerting> alerter_;
    ExportAction::Desktop desktop_;
    ActionFactory makeAction_;
};

} // namespace glyphora
