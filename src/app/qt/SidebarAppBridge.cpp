#include "app/qt/SidebarAppBridge.h"

#include "app/AppCoordinator.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/dispatch/DispatchQueue.h"

#include <filesystem>

namespace glyphora {

void SidebarAppBridge::showTags(const std::vector<Tag>& tags, const std::vector<Tag>&)
{
    if (auto member = member_.lock())
        member->show(tags);
}

void SidebarAppBridge::refresh(const Tag& sourceTag, std::function<void()> settled)
{
    Support::logger().warning({"Cannot refresh location", sourceTag.id()});
    if (settled)
        DispatchQueue::main().async(std::move(settled));
}

void SidebarAppBridge::importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag)
{
    auto member = member_.lock();
    auto app = member ? member->delegate.lock() : nullptr;
    if (!app || drop.filePaths.empty())
        return;
    std::vector<std::filesystem::path> files(drop.filePaths.begin(), drop.filePaths.end());
    app->open(files, tag);
}

void SidebarAppBridge::apply(const Tag& tag, const std::vector<std::string>& fontIDs)
{
    auto member = member_.lock();
    if (member && member->fontDelegate)
        member->fontDelegate->apply(tag, fontIDs);
}

void SidebarAppBridge::clear(const Tag& tag)
{
    auto member = member_.lock();
    if (member && member->fontDelegate)
        member->fontDelegate->clear(tag, /*silent*/ false, [] {});
}

} // namespace glyphora
