#pragma once
// What the sidebar's coordinator asks of the program: the application side
// of the sidebar (its selection shows the fonts of its sources, dropped files
// are opened as the program opens files), the font actions in which its
// drops and commands end, and the commands that leave the sidebar
// (activation, the search field's tokens, the Quick Collection view, and the
// file and folder commands, handed to whoever answers them). Main thread only.

#include "app/CoordinatorMembers.h"
#include "sidebar/SidebarAppCommands.h"
#include "sidebar/SidebarCoordinator.h"

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>

namespace glyphora {

class ImportDropHandler;

class SidebarAppBridge final : public SidebarCoordinatorDelegate,
                               public SidebarFontActions,
                               public SidebarAppCommands,
                               public DragRetaining {
public:
    explicit SidebarAppBridge(std::weak_ptr<SidebarMember> member) : member_(std::move(member)) {}

    // The toolbar's search field takes the tags as tokens.
    std::function<void(const std::vector<Tag>&)> onAddFilterTokens;
    // Whether the keyboard focus is in the sidebar: a selection made there
    // leaves it there, so that the arrow keys go on walking the sources.
    std::function<bool()> sidebarHasFocus;
    // Who answers the file and folder commands (the import chooser, the
    // file manager, the export action); held weakly. Without it those
    // commands are logged and do nothing.
    void setFileCommands(std::weak_ptr<SidebarFileCommands> commands) { fileCommands_ = std::move(commands); }

    // --- SidebarCoordinatorDelegate
    // The application's record takes a new selection and shows its fonts;
    // the same tags again (in any order) load nothing anew. Either way a
    // font's detail open over the overview goes, so that choosing a source,
    // even the one shown, shows its list.
    void showTags(const std::vector<Tag>& tags, const std::vector<Tag>& previous) override;
    // Reads the location behind a source tag again, through the file
    // commands; `settled` runs on the main queue in every case.
    void refresh(const Tag& sourceTag, std::function<void()> settled) override;
    // The application's import drop handler takes the dropped files with the
    // tag: local files merged, a lone backup to the restore, the rest imported.
    void importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag) override;
    // Files dragged over the sidebar: the import drop handler reads them
    // once per drag and the title strip says what a drop would import.
    void updateDraggingType(const SidebarDrop& drop) override;
    // Leaving the sidebar ends its part of the drag too: a drag that comes
    // back is read again, and one dropped elsewhere keeps no count here.
    void clearDraggingType() override;
    void relinquishDrag() override;

    // --- SidebarFontActions
    void apply(const Tag& tag, const std::vector<std::string>& fontIDs) override;
    // The activation tags deactivate their fonts; the Quick Collection is
    // taken off every font that carries it, in one write off the main thread.
    void clear(const Tag& tag) override;

    // --- SidebarAppCommands
    // The fonts the tags hold are activated with the activation action's
    // questions and reports on the main window.
    void activate(const std::vector<Tag>& tags, bool temporary) override;
    void deactivate(const std::vector<Tag>& tags) override;
    void addFilterTokens(const std::vector<Tag>& tags) override;
    // Shows the Quick Collection alone; when it is shown already (and no
    // detail view is open over it), goes back to the tags shown before it,
    // or to every font.
    void toggleQuickCollection() override;
    void importDirectory() override;
    void relocate(const Tag& location) override;
    void revealDirectory(const Tag& location) override;
    void exportFonts(const Tag& tag) override;
    void backupTag(const Tag& tag) override;

    // --- DragRetaining: a drop on the new-tag strip stays counted by the
    // application's import drop handler until the new tag is named.
    void retainDrag(const DroppedItems& items) override;
    void relinquishDrag(std::int64_t sequence) override;

private:
    // Pops a font's detail (and what lies over it) off the overview.
    void returnToOverview() const;
    std::shared_ptr<ImportDropHandler> importDropHandler() const;
    void dispatch(const Tag& tag, const std::vector<Tag>& tags);
    std::shared_ptr<SidebarFileCommands> fileCommands(const char* command, const Tag* tag) const;

    std::weak_ptr<SidebarMember> member_;
    std::weak_ptr<SidebarFileCommands> fileCommands_;
    // The number of the drag over the sidebar, from its entry to its end.
    std::optional<std::int64_t> dragSequence_;
};

} // namespace glyphora
