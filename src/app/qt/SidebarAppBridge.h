#pragma once
// What the sidebar's coordinator asks of the program: the application side
// of the sidebar (its selection shows the fonts of its sources, dropped files
// are opened as the program opens files) and the font actions in which its
// drops and commands end. Main thread only.

#include "app/CoordinatorMembers.h"
#include "sidebar/SidebarCoordinator.h"

#include <memory>

namespace glyphora {

class SidebarAppBridge final : public SidebarCoordinatorDelegate, public SidebarFontActions {
public:
    explicit SidebarAppBridge(std::weak_ptr<SidebarMember> member) : member_(std::move(member)) {}

    // --- SidebarCoordinatorDelegate
    // The application's record takes the selection and shows its fonts.
    void showTags(const std::vector<Tag>& tags, const std::vector<Tag>& previous) override;
    // Reading one location again is not offered yet: logged, and settled at once.
    void refresh(const Tag& sourceTag, std::function<void()> settled) override;
    // Opens the dropped files with the tag, as files opened from elsewhere.
    void importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag) override;
    // The main window shows no drop message yet: nothing to classify or clear.
    void updateDraggingType(const SidebarDrop&) override {}
    void clearDraggingType() override {}
    void relinquishDrag() override {}

    // --- SidebarFontActions
    void apply(const Tag& tag, const std::vector<std::string>& fontIDs) override;
    void clear(const Tag& tag) override;

private:
    std::weak_ptr<SidebarMember> member_;
};

} // namespace glyphora
