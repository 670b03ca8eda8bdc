#include "app/qt/SidebarAppBridge.h"

#include "app/AppCoordinator.h"
#include "fileops/TagDispatch.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "library/FontTagResolver.h"
#include "base/dispatch/DispatchQueue.h"
#include "window/ImportDropHandler.h"
#include "window/OverviewCoordinator.h"
#include "navigation/Router.h"

#include <filesystem>
#include <string>
#include <unordered_set>
#include <utility>

namespace glyphora {

namespace {

// Two selections are the same when they hold the same tags: the sidebar
// keeps its selection as a set, in no particular order.
bool sameTags(const std::vector<Tag>& one, const std::vector<Tag>& other)
{
    return std::unordered_set<Tag>(one.begin(), one.end()) == std::unordered_set<Tag>(other.begin(), other.end());
}

} // namespace

void SidebarAppBridge::showTags(const std::vector<Tag>& tags, const std::vector<Tag>& previous)
{
    auto member = member_.lock();
    if (!member)
        return;
    std::vector<std::string> names;
    for (const Tag& tag : tags)
        names.push_back(tag.name());
    Support::logger().debug({"Show tags", names});
    if (!sameTags(tags, previous))
        member->show(tags);
    returnToOverview();
}

void SidebarAppBridge::returnToOverview() const
{
    auto member = member_.lock();
    auto app = member ? member->delegate.lock() : nullptr;
    auto overview = app ? app->overviewCoordinator() : nullptr;
    if (!overview || !overview->router || !overview->controller || overview->router->stack().size() < 2)
        return;
    const Routable* root = overview->controller.get();
    overview->router->pop([root](const Routable& route) { return &route == root; },
                          !(sidebarHasFocus && sidebarHasFocus()));
}

std::shared_ptr<SidebarFileCommands> SidebarAppBridge::fileCommands(const char* command, const Tag* tag) const
{
    auto commands = fileCommands_.lock();
    if (!commands)
        Support::logger().warning({"No handler for sidebar command", command, tag ? LogItem(tag->id()) : LogItem(nullptr)});
    return commands;
}

void SidebarAppBridge::refresh(const Tag& sourceTag, std::function<void()> settled)
{
    if (auto commands = fileCommands("refresh", &sourceTag)) {
        commands->refresh(sourceTag, std::move(settled));
        return;
    }
    if (settled)
        DispatchQueue::main().async(std::move(settled));
}

std::shared_ptr<ImportDropHandler> SidebarAppBridge::importDropHandler() const
{
    auto member = member_.lock();
    auto app = member ? member->delegate.lock() : nullptr;
    return app ? app->importDropHandler() : nullptr;
}

void SidebarAppBridge::importDrop(const SidebarDrop& drop, const std::optional<Tag>& tag)
{
    auto handler = importDropHandler();
    if (!handler || drop.filePaths.empty())
        return;
    std::vector<std::filesystem::path> files(drop.filePaths.begin(), drop.filePaths.end());
    handler->importDroppedFiles(files, tag);
}

void SidebarAppBridge::updateDraggingType(const SidebarDrop& drop)
{
    auto handler = importDropHandler();
    if (!handler)
        return;
    // Fonts or tags dragged out of the library carry their files too, for
    // other programs; over the sidebar they are tagged, never imported.
    if (!drop.fontIDs.empty() || !drop.tags.empty()) {
        handler->setDraggingType(ImportDropHandler::DraggingType::none);
        return;
    }
    if (!dragSequence_)
        dragSequence_ = ImportDropHandler::newDragSequence();
    std::vector<std::filesystem::path> files(drop.filePaths.begin(), drop.filePaths.end());
    DropDrag drag;
    drag.sequence = *dragSequence_;
    drag.carriesFileURLs = !files.empty();
    drag.fileURLs = [files] { return ImportDropHandler::mergedPaths(files); };
    handler->updateDraggingType(drag);
}

void SidebarAppBridge::clearDraggingType()
{
    if (auto handler = importDropHandler())
        handler->setDraggingType(ImportDropHandler::DraggingType::none);
    relinquishDrag();
}

void SidebarAppBridge::relinquishDrag()
{
    const std::optional<std::int64_t> sequence = std::exchange(dragSequence_, std::nullopt);
    auto handler = importDropHandler();
    if (handler && sequence)
        handler->relinquishDrag(*sequence);
}

void SidebarAppBridge::retainDrag(const DroppedItems& items)
{
    if (auto handler = importDropHandler())
        handler->retainDrag(items.sequence, items.files);
}

void SidebarAppBridge::relinquishDrag(std::int64_t sequence)
{
    if (auto handler = importDropHandler())
        handler->releaseRetainedDrag(sequence);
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

void SidebarAppBridge::activate(const std::vector<Tag>& tags, bool temporary)
{
    dispatch(temporary ? Tag::tempActive() : Tag::active(), tags);
}

void SidebarAppBridge::deactivate(const std::vector<Tag>& tags) { dispatch(Tag::inverse(Tag::active()), tags); }

// Activation and deactivation of a row's fonts take the one road of tags given to fonts.
void SidebarAppBridge::dispatch(const Tag& tag, const std::vector<Tag>& tags)
{
    auto member = member_.lock();
    auto app = member ? member->delegate.lock() : nullptr;
    if (!app || !member->fontDelegate || tags.empty())
        return;
    TagDispatch(app->activator(), member->fontDelegate->alerter())
        .apply(tag, FontsResolvable(FontTagResolver(tags)), /*quiet*/ false);
}

void SidebarAppBridge::addFilterTokens(const std::vector<Tag>& tags)
{
    if (onAddFilterTokens)
        onAddFilterTokens(tags);
}

void SidebarAppBridge::toggleQuickCollection()
{
    auto member = member_.lock();
    auto app = member ? member->delegate.lock() : nullptr;
    auto overview = app ? app->overviewCoordinator() : nullptr;
    if (!overview || !overview->overview) {
        if (member)
            member->select({Tag::quickCollection()});
        return;
    }
    const bool shown = overview->overview->tags() == std::vector<Tag>{Tag::quickCollection()};
    Support::logger().info({"Toggle QC", !shown});
    const bool detailOpen = overview->router && overview->router->stack().size() >= 2;
    if (shown && !detailOpen) {
        std::vector<Tag> previous = overview->overview->tagHistory().previousTags;
        if (previous.empty())
            previous = {Tag::all()};
        member->select(std::move(previous));
        return;
    }
    member->select({Tag::quickCollection()});
}

void SidebarAppBridge::importDirectory()
{
    if (auto commands = fileCommands("importDirectory", nullptr))
        commands->importDirectory();
}

void SidebarAppBridge::relocate(const Tag& location)
{
    if (auto commands = fileCommands("relocate", &location))
        commands->relocate(location);
}

void SidebarAppBridge::revealDirectory(const Tag& location)
{
    if (auto commands = fileCommands("revealDirectory", &location))
        commands->revealDirectory(location);
}

void SidebarAppBridge::exportFonts(const Tag& tag)
{
    if (auto commands = fileCommands("exportFonts", &tag))
        commands->exportFonts(tag);
}

void SidebarAppBridge::backupTag(const Tag& tag)
{
    if (auto commands = fileCommands("backupTag", &tag))
        commands->backupTag(tag);
}

} // namespace glyphora
