#include "app/qt/ToolbarTagDrop.h"

#include "fileops/FontDelegate.h"
#include "foundation/Preferences.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/qt/FontQuickAttach.h"
#include "sidebar/qt/TagAttachPopoverController.h"
#include "sidebar/qt/TagDragSinkView.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "ui/controls/qt/ContainerCountButton.h"
#include "window/qt/ToolsBar.h"

namespace glyphora {

ToolbarTagDrop::ToolbarTagDrop(std::shared_ptr<MainStorage> storage, std::weak_ptr<SidebarCoordinator> sidebar,
                               std::weak_ptr<SidebarFontActions> fontActions, std::weak_ptr<FontDelegate> fontDelegate)
    : storage_(std::move(storage)),
      sidebar_(std::move(sidebar)),
      fontActions_(std::move(fontActions)),
      fontDelegate_(std::move(fontDelegate))
{
}

ToolbarTagDrop::~ToolbarTagDrop() = default;

TagDragSinkView* ToolbarTagDrop::view() const { return view_.data(); }

std::shared_ptr<ToolbarTagDrop> ToolbarTagDrop::make(ToolsBar& tools, std::shared_ptr<MainStorage> storage,
                                                     std::weak_ptr<SidebarCoordinator> sidebar,
                                                     std::weak_ptr<SidebarFontActions> fontActions,
                                                     std::weak_ptr<FontDelegate> fontDelegate)
{
    std::shared_ptr<ToolbarTagDrop> drop(new ToolbarTagDrop(std::move(storage), std::move(sidebar),
                                                            std::move(fontActions), std::move(fontDelegate)));
    drop->view_ = new TagDragSinkView(Preferences::shared());
    drop->view_->sink().delegate = drop;
    tools.setDropTarget(drop->view_);
    drop->quickCollectionToggle_ = tools.quickCollectionToggle();
    return drop;
}

std::vector<std::shared_ptr<TagTree>> ToolbarTagDrop::userTagNodes()
{
    auto sidebar = sidebar_.lock();
    if (!sidebar)
        return {};
    sidebar->updateMenuTree();
    const auto& group = sidebar->menuTreeBuilder().tagGroup();
    return group ? group->children() : std::vector<std::shared_ptr<TagTree>>{};
}

void ToolbarTagDrop::attach(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    if (auto actions = fontActions_.lock())
        actions->apply(tag, fontIDs);
    if (tag == Tag::quickCollection() && quickCollectionToggle_)
        quickCollectionToggle_->attentionType = ContainerCountButton::AttentionType::once(
            ContainerCountButton::AttentionType::bouncing(), ContainerCountButton::AttentionType::flashing());
}

bool ToolbarTagDrop::showTagAttach(const std::vector<std::string>& fontIDs,
                                   std::function<void(const std::set<Tag>&)> completion)
{
    auto delegate = fontDelegate_.lock();
    if (!view_ || sidebar_.expired() || !delegate)
        return false;
    std::vector<ManagedFont> fonts;
    try {
        fonts = FontRepo(Database::open()).fonts(fontIDs);
    } catch (const std::exception&) {
        return false;
    }
    if (fonts.empty())
        return false;
    // The font menus' quick attach: the same tags offered and ticked, the
    // changes written in one request through the font delegate.
    const auto popover = quickAttach(delegate, fonts, FontDelegate::Origin{});
    if (!popover)
        return false;
    popover->show(view_->rect(), *view_, PopoverEdge::bottom);
    popover->completionHandlers.push_back([completion = std::move(completion)](const TagSet& changes) {
        std::set<Tag> attached;
        for (const auto& tag : changes)
            if (tag.kind() != Tag::Kind::inverse)
                attached.insert(tag);
        if (completion)
            completion(attached);
    });
    return true;
}

bool ToolbarTagDrop::removeTag(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    auto actions = fontActions_.lock();
    if (!actions)
        return false;
    actions->apply(Tag::inverse(tag.uninverted()), fontIDs);
    return true;
}

} // namespace glyphora
