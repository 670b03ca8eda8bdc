#pragma once
// The toolbar's tag drop target in the program: fonts dragged from the
// overview onto it get the target tag chosen in its menu (Alt: lose it), or
// go to the quick attach popover when no target is chosen. This object is
// the drop target's delegate: its menu lists the user's tags as the sidebar
// nests them, attaching and removing go through the sidebar's font actions,
// and the quick attach is the font menus' own (its changes written in one
// request by the font delegate). Fonts it gives the Quick Collection make
// the toolbar's Quick Collection toggle bounce once as its count grows.
// Main thread only.

#include "sidebar/TagDropSink.h"

#include <QPointer>

#include <memory>

namespace glyphora {

class ContainerCountButton;
class FontDelegate;
class MainStorage;
class SidebarCoordinator;
class SidebarFontActions;
class TagDragSinkView;
class ToolsBar;

class ToolbarTagDrop final : public TagDropSinkDelegate, public std::enable_shared_from_this<ToolbarTagDrop> {
public:
    // Puts the drop target into the toolbar; the coordinator, the font
    // actions and the font delegate are held weakly.
    static std::shared_ptr<ToolbarTagDrop> make(ToolsBar& tools, std::shared_ptr<MainStorage> storage,
                                                std::weak_ptr<SidebarCoordinator> sidebar,
                                                std::weak_ptr<SidebarFontActions> fontActions,
                                                std::weak_ptr<FontDelegate> fontDelegate);
    ~ToolbarTagDrop() override;

    TagDragSinkView* view() const;

    // --- TagDropSinkDelegate
    std::vector<std::shared_ptr<TagTree>> userTagNodes() override;
    void attach(const Tag& tag, const std::vector<std::string>& fontIDs) override;
    bool showTagAttach(const std::vector<std::string>& fontIDs,
                       std::function<void(const std::set<Tag>&)> completion) override;
    bool removeTag(const Tag& tag, const std::vector<std::string>& fontIDs) override;

private:
    ToolbarTagDrop(std::shared_ptr<MainStorage> storage, std::weak_ptr<SidebarCoordinator> sidebar,
                   std::weak_ptr<SidebarFontActions> fontActions, std::weak_ptr<FontDelegate> fontDelegate);

    std::shared_ptr<MainStorage> storage_;
    std::weak_ptr<SidebarCoordinator> sidebar_;
    std::weak_ptr<SidebarFontActions> fontActions_;
    std::weak_ptr<FontDelegate> fontDelegate_;
    QPointer<TagDragSinkView> view_;
    QPointer<ContainerCountButton> quickCollectionToggle_;
};

} // namespace glyphora
