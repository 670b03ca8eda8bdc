#include "sidebar/SidebarCoordinator.h"

#include "activation/TagRemoveAction.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "library/FontKeysTags.h"
#include "library/MainStorage.h"
#include "library/TagStorage.h"
#include "library/TagTreeBuilder.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"
#include "foundation/Error.h"
#include "foundation/Localization.h"

#include <algorithm>
#include <unordered_map>

namespace glyphora {

struct SidebarCoordinator::Subscriptions {
    Notifier::SubscriptionPtr tags;
    Notifier::SubscriptionPtr directories;
    Notifier::SubscriptionPtr manualImports;
    SimpleNotifier<Void>::SubscriptionPtr hiddenTags;
    SimpleNotifier<Void>::SubscriptionPtr systemFonts;
};

namespace {

bool isFrontSource(const Tag& tag)
{
    static const Tag google = Tag::fromDirectoryPath("Google");
    static const Tag adobe = Tag::fromDirectoryPath("Adobe");
    return tag == google || tag == adobe;
}

std::string hiddenKey(const Tag& tag) { return "#" + tag.id(); }

// Whether `tag` (an inverse: its inner tag) goes when `removed` goes: a tag
// of the user's nested in it, or a folder below a linked folder.
bool goesWith(const Tag& tag, const Tag& removed)
{
    const Tag& shown = tag.kind() == Tag::Kind::inverse && tag.inner() ? *tag.inner() : tag;
    if (shown.kind() == Tag::Kind::custom && removed.kind() == Tag::Kind::custom)
        return shown.name().starts_with(removed.name() + "/");
    if (shown.kind() != Tag::Kind::subdir)
        return false;
    // A linked folder's id is its path behind one more "/".
    std::string path = removed.id();
    if (removed.kind() == Tag::Kind::directory && path.starts_with("//"))
        path.erase(0, 1);
    else if (removed.kind() != Tag::Kind::subdir)
        return false;
    return shown.id().starts_with(path + "/");
}

} // namespace

std::vector<Tag> SidebarCoordinator::defaultAppTags()
{
    return {Tag::all(),    Tag::user(),       Tag::inverse(Tag::user()),   Tag::quickCollection(),
            Tag::recent(), Tag::active(),     Tag::tempActive(),           Tag::inverse(Tag::active()),
            Tag::inverse(Tag::tagged())};
}

Tag SidebarCoordinator::counterpart(const Tag& tag)
{
    if (const Tag* inner = tag.inner())
        return *inner;
    return Tag::inverse(tag);
}

std::shared_ptr<SidebarCoordinator> SidebarCoordinator::make(std::shared_ptr<MainStorage> storage,
                                                             std::shared_ptr<TagStorage> tagStorage,
                                                             std::shared_ptr<SidebarFontActions> fontActions,
                                                             std::weak_ptr<SidebarCoordinatorDelegate> delegate)
{
    std::shared_ptr<SidebarCoordinator> coordinator(new SidebarCoordinator(
        std::move(storage), std::move(tagStorage), std::move(fontActions), std::move(delegate)));
    coordinator->subscribe();
    return coordinator;
}

SidebarCoordinator::SidebarCoordinator(std::shared_ptr<MainStorage> storage, std::shared_ptr<TagStorage> tagStorage,
                                       std::shared_ptr<SidebarFontActions> fontActions,
                                       std::weak_ptr<SidebarCoordinatorDelegate> delegate)
    : delegate_(std::move(delegate)),
      storage_(std::move(storage)),
      tagStorage_(std::move(tagStorage)),
      fontActions_(std::move(fontActions)),
      appTags_(defaultAppTags()),
      treeBuilder_(std::make_unique<TagTreeBuilder>()),
      menuTreeBuilder_(std::make_unique<TagTreeBuilder>()),
      subscriptions_(std::make_unique<Subscriptions>())
{
    sourceTags_ = updateSourceTags();
}

SidebarCoordinator::~SidebarCoordinator() = default;

void SidebarCoordinator::subscribe()
{
    std::weak_ptr<SidebarCoordinator> weak = weak_from_this();
    auto sourcesChanged = [weak] {
        if (auto self = weak.lock()) {
            self->sourceTags_ = self->updateSourceTags();
            self->scheduleRebuild(false);
        }
    };

    subscriptions_->tags = tagStorage_->tagNotifier()->subscribe([weak](const CollectionChange&) {
        if (auto self = weak.lock())
            self->scheduleRebuild(false);
    });
    subscriptions_->directories =
        tagStorage_->directoryNotifier()->subscribe([sourcesChanged](const CollectionChange&) { sourcesChanged(); });
    subscriptions_->manualImports =
        tagStorage_->manualImportsNotifier()->subscribe([sourcesChanged](const CollectionChange& change) {
            // Only fonts coming or going change whether "manual" is listed.
            const auto* update = change.asUpdate();
            if (update && (!update->deletions.empty() || !update->insertions.empty()))
                sourcesChanged();
        });

    // Preferences notify on the writing thread: both reactions hop to the main queue.
    Preferences& preferences = Preferences::shared();
    subscriptions_->systemFonts = preferences.notifier(Preferences::importSystemFonts()).subscribe(
        [sourcesChanged](const Void&) { DispatchQueue::main().async(sourcesChanged); });
    subscriptions_->hiddenTags = preferences.notifier(Preferences::hiddenTags()).subscribe([weak](const Void&) {
        DispatchQueue::main().async([weak] {
            if (auto self = weak.lock())
                self->scheduleRebuild(false);
        });
    });
}

std::shared_ptr<Container> SidebarCoordinator::container(const Tag& tag)
{
    if (!storage_)
        return nullptr;
    return storage_->makeContainer(tag);
}

// --- Sources and rebuilds

std::vector<Tag> SidebarCoordinator::updateSourceTags()
{
    std::vector<Tag> sources;
    if (Preferences::shared().boolValue(Preferences::importSystemFonts()))
        sources.push_back(Tag::fontBook());
    const Tag manual = Tag::manual();
    if (!tagStorage_->repo()->isEmpty(manual))
        sources.push_back(manual);

    std::vector<Tag> folders = tagStorage_->getDirectoryTags();
    std::vector<std::string> names;
    names.reserve(folders.size());
    for (const auto& folder : folders)
        names.push_back(folder.displayName());
    std::vector<std::size_t> order(folders.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const bool frontA = isFrontSource(folders[a]);
        const bool frontB = isFrontSource(folders[b]);
        if (frontA != frontB)
            return frontA;
        return localizedStandardCompare(names[a], names[b]) < 0;
    });
    for (std::size_t index : order)
        sources.push_back(folders[index]);
    return sources;
}

void SidebarCoordinator::scheduleRebuild(bool resetCache)
{
    for (TagTreeBuilder* builder : {treeBuilder_.get(), menuTreeBuilder_.get()}) {
        builder->updateCache().clear();
        if (resetCache)
            builder->resetCache();
    }
    std::weak_ptr<SidebarCoordinator> weak = weak_from_this();
    DispatchQueue::main().async([weak] {
        auto self = weak.lock();
        if (self && self->controller_)
            self->controller_->reloadTree();
    });
}

void SidebarCoordinator::updateTree(TagTreeBuilder& builder)
{
    if (!builder.updateCache().insert(refreshMarker).second)
        return;
    auto results = tagStorage_->managedUserTags();
    std::vector<ManagedTag> userTags = results->objects();
    builder.build(appTags_, sourceTags_, userTags, *tagStorage_->repo()->db());
}

std::size_t SidebarCoordinator::storedTagCount()
{
    return static_cast<std::size_t>(database().count<ManagedTag>());
}

void SidebarCoordinator::updateGroups(TagTreeBuilder& builder)
{
    builder.updateCache().insert(refreshMarker);
    builder.buildGroups(appTags_, sourceTags_);
}

void SidebarCoordinator::readTreeTags(std::function<void(TreeTags)> read)
{
    // Announced, so that a pump by hand waits for the answer.
    auto announcement = std::make_shared<MainQueueAnnouncement>(announceMainQueueWork());
    DispatchQueue::global().async([configuration = database().configuration(), read = std::move(read),
                                   announcement]() mutable {
        TreeTags tags;
        try {
            // Unobserved and made here, the results run their query on this
            // thread's own connection.
            std::vector<ManagedTag> stored = TagRepo(Database::open(configuration)).userTags()->objects();
            auto ordered = std::make_shared<std::vector<ManagedTag>>();
            ordered->reserve(stored.size());
            for (const ManagedTag* tag : TagTreeBuilder::treeOrder(stored))
                ordered->push_back(std::move(stored[static_cast<std::size_t>(tag - stored.data())]));
            tags = std::move(ordered);
        } catch (const std::exception& error) {
            Logger::warning({"Could not read the tags for the sidebar", error.what()});
        }
        DispatchQueue::main().async([read = std::move(read), tags = std::move(tags)] { read(tags); });
        announcement->reset();
    });
}

Database& SidebarCoordinator::database() { return *tagStorage_->repo()->db(); }

SidebarCoordinator::TagsMenuSource SidebarCoordinator::tagsMenu()
{
    TagsMenuSource source;
    source.pinnedTags = tagStorage_->getPinnedTags();
    updateTree(*menuTreeBuilder_);
    source.root = menuTreeBuilder_->root();
    return source;
}

// --- Selection

std::vector<Tag> SidebarCoordinator::selectionList() const { return {selection_.begin(), selection_.end()}; }

void SidebarCoordinator::select(const std::vector<Tag>& tags)
{
    std::vector<Tag> previous = selectionList();
    selection_ = std::unordered_set<Tag>(tags.begin(), tags.end());
    if (controller_)
        controller_->applySelection();
    if (auto delegate = delegate_.lock())
        delegate->showTags(tags, previous);
}

void SidebarCoordinator::updateSelection(const std::vector<Tag>& adding, const std::vector<Tag>& removing,
                                         bool replacing)
{
    std::vector<Tag> previous = selectionList();
    if (replacing)
        selection_.clear();
    for (const auto& tag : removing)
        if (!selection_.erase(tag))
            selection_.erase(counterpart(tag));
    selection_.insert(adding.begin(), adding.end());
    if (selection_.empty()) {
        selection_.insert(Tag::all());
        if (controller_)
            controller_->applySelection();
    }
    if (auto delegate = delegate_.lock())
        delegate->showTags(selectionList(), previous);
}

// --- Drag feedback

std::unordered_set<Tag> SidebarCoordinator::sharedTags(const FontKeys& fonts)
{
    if (fonts.empty() || !fonts.first)
        return {};
    // The first font's usable tags are the candidates: a tag the others
    // share and it lacks is not shared.
    Database& database = *tagStorage_->repo()->db();
    std::vector<Tag> candidates;
    if (database.isValid<ManagedFont>(*fonts.first)) {
        for (const auto& stored : database.objects<ManagedTag>(database.listKeys(ManagedFont::tags, *fonts.first))) {
            auto tag = Tag::fromName(stored.name);
            if (tag && tag->isUsableByUser() && *tag != Tag::quickCollection() && *tag != Tag::active() &&
                *tag != Tag::tempActive())
                candidates.push_back(std::move(*tag));
        }
    }
    std::unordered_set<Tag> shared = tagsCarriedByAll(fonts, candidates, *tagStorage_);
    shared.insert(Tag::all());
    return shared;
}

TagHighlight SidebarCoordinator::highlight(const Tag& tag, const std::unordered_set<Tag>& highlights)
{
    if (highlights.empty())
        return TagHighlight::none;
    if (!tag.isUsableByUser())
        return TagHighlight::inactive;
    return highlights.contains(tag) ? TagHighlight::highlighted : TagHighlight::none;
}

void SidebarCoordinator::updateDragFeedback(const FontKeys& fonts)
{
    if (fonts.empty())
        return;
    highlights_ = sharedTags(fonts);
    if (!controller_)
        return;
    for (SidebarTagCell* cell : controller_->tagCells()) {
        auto tag = cell->fontTag();
        if (!tag)
            continue;
        // Tags neither inactive nor shared keep the highlight they have.
        if (!tag->isUsableByUser())
            cell->setHighlight(TagHighlight::inactive);
        else if (highlights_.contains(*tag))
            cell->setHighlight(TagHighlight::highlighted);
    }
}

void SidebarCoordinator::endDragFeedback()
{
    highlights_.clear();
    if (!controller_)
        return;
    for (SidebarTagCell* cell : controller_->tagCells())
        cell->setHighlight(TagHighlight::none);
}

// --- Drops

bool SidebarCoordinator::performDrop(const SidebarDrop& drop, const std::optional<Tag>& target,
                                     DragOperation operation)
{
    Logger::info({"Dropping fonts to tag", target ? LogItem(target->id()) : LogItem(nullptr)});

    if (!drop.tags.empty()) {
        const std::string prefix = target ? target->id() + "/" : std::string();
        for (const auto& tag : drop.tags)
            if (!rename(tag, prefix + tag.displayName()))
                return false;
        return true;
    }

    const bool deletes = operation == DragOperations::deleteOperation;
    if (!target || drop.fontIDs.empty()) {
        // Files from outside: the import drop handler takes them. Nothing is
        // done without it, and the drop says so.
        auto delegate = delegate_.lock();
        if (!delegate)
            return false;
        std::optional<Tag> tag;
        if (target)
            tag = deletes ? counterpart(*target) : *target;
        delegate->importDrop(drop, tag);
        return true;
    }

    if (!fontActions_)
        return false;
    fontActions_->apply(deletes ? counterpart(*target) : target->uninverted(), drop.fontIDs);
    return true;
}

// --- Tag operations

std::optional<Tag> SidebarCoordinator::createTag(const std::string& name)
{
    Logger::info({"Creating tag", name});
    try {
        ManagedTag stored = tagStorage_->create(Tag::custom(name));
        return Tag::custom(stored.name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool SidebarCoordinator::rename(const Tag& tag, const std::string& newName)
{
    std::string refusal;
    return rename(tag, newName, refusal);
}

bool SidebarCoordinator::rename(const Tag& tag, const std::string& newName, std::string& refusal)
{
    Logger::info({"Rename tag", tag.id(), newName});
    auto stored = tagStorage_->getManagedTag(tag);
    if (!stored) {
        Logger::warning({"Could not find tag to rename", tag.id()});
        refusal = tr("sidebar.rename.missing", "The tag is no longer in the library.",
                     "Why a tag could not be renamed: it was deleted meanwhile");
        return false;
    }
    Tag renamed = tag;
    try {
        renamed = tagStorage_->rename(*stored, newName);
    } catch (const Error<TagRepo::RenameError>& error) {
        Logger::warning({"Could not rename tag", error.what()});
        refusal = renameRefusal(error.code, tag, newName);
        return false;
    } catch (const std::exception& error) {
        Logger::warning({"Could not rename tag", error.what()});
        refusal = tr("sidebar.rename.failed", "The library could not store the new name.",
                     "Why a tag could not be renamed: the library's file could not be written");
        return false;
    }
    if (!selection_.contains(tag))
        return true;
    std::vector<Tag> tags;
    for (const auto& selected : selection_)
        if (!(selected == tag))
            tags.push_back(selected);
    tags.push_back(renamed);
    select(tags);
    return true;
}

std::string SidebarCoordinator::renameRefusal(TagRepo::RenameError code, const Tag& tag, const std::string& newName)
{
    switch (code) {
    case TagRepo::RenameError::duplicate: {
        // The name itself is taken, or the new name of a tag inside it.
        const auto cleaned = SanitizedTag::fromText(newName);
        if (cleaned && tagStorage_->getManagedTag(Tag::custom(cleaned->name)))
            return formatLocalized(tr("sidebar.rename.exists", "A tag named “%@” exists already.",
                                      "Why a tag could not be renamed: the name is another tag's"),
                                   {cleaned->name});
        return formatLocalized(tr("sidebar.rename.exists.inside",
                                  "A tag inside “%@” would take the name of a tag that exists.",
                                  "Why a tag could not be renamed: a tag nested in it would get a name in use"),
                               {tag.displayName()});
    }
    case TagRepo::RenameError::invalidName:
        return tr("sidebar.rename.invalid",
                  "A tag’s name cannot be empty, begin with “!” or “#”, or be nested or "
                  "long beyond what the library holds.",
                  "Why a tag could not be renamed: the name breaks one of these rules");
    case TagRepo::RenameError::notAllowed:
        return tr("sidebar.rename.notAllowed", "This tag belongs to Glyphora and keeps its name.",
                  "Why a tag could not be renamed: it is one of the program's own");
    }
    return {};
}

void SidebarCoordinator::remove(const std::vector<Tag>& tags)
{
    std::vector<std::string> ids;
    for (const auto& tag : tags)
        ids.push_back(tag.id());
    Logger::info({"Removing tags", ids});
    std::shared_ptr<Alerting> alerter = controller_ ? controller_->alerter() : nullptr;
    if (!alerter) {
        Logger::warning({"Could not remove tags without a window"});
        return;
    }
    auto action = std::make_shared<TagRemoveAction>(std::move(alerter));
    std::weak_ptr<SidebarCoordinator> weak = weak_from_this();
    action->beforeRemove = [weak](const std::vector<std::string>& names) {
        auto self = weak.lock();
        if (!self)
            return;
        std::vector<Tag> removing;
        for (const auto& name : names)
            if (auto tag = Tag::fromName(name))
                removing.push_back(std::move(*tag));
        // Sources that take their fonts out of the library turn them off
        // first, as removing single fonts does: no activated file may stay
        // behind for the desktop once the library has forgotten it.
        std::vector<Tag> takingFonts;
        for (const Tag& tag : removing)
            if (!tag.isOwnedByUser())
                takingFonts.push_back(tag);
        if (!takingFonts.empty())
            self->deactivate(takingFonts);
        // The tags nested in them go too: the list must not go on showing
        // (and naming) one of those.
        std::vector<Tag> leaving = removing;
        for (const Tag& selected : self->selection_)
            if (std::any_of(removing.begin(), removing.end(),
                            [&](const Tag& removed) { return goesWith(selected, removed); }))
                leaving.push_back(selected);
        self->updateSelection({}, leaving, false);
    };
    action->remove(tags);
}

void SidebarCoordinator::clear(const Tag& tag)
{
    Logger::info({"Clearing tag", tag.id()});
    if (fontActions_)
        fontActions_->clear(tag);
}

void SidebarCoordinator::toggleHidden(const Tag& tag)
{
    Preferences& preferences = Preferences::shared();
    const std::string key = hiddenKey(tag);
    Preferences::StringArray hidden = preferences.stringArray(Preferences::hiddenTags());
    if (std::find(hidden.begin(), hidden.end(), key) != hidden.end())
        std::erase(hidden, key);
    else
        hidden.push_back(key);
    preferences.set(hidden, Preferences::hiddenTags());
}

void SidebarCoordinator::refresh(const Tag& tag)
{
    Logger::info({"Refreshing tag", tag.id()});
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    std::weak_ptr<SidebarCoordinator> weak = weak_from_this();
    delegate->refresh(tag, [weak] {
        DispatchQueue::main().async([weak] {
            if (auto self = weak.lock())
                self->scheduleRebuild(false);
        });
    });
}

} // namespace glyphora

namespace glyphora {

void SidebarCoordinator::performDrop(const DroppedItems& items, const std::optional<Tag>& tag, DragOperation operation)
{
    SidebarDrop drop;
    drop.fontIDs = items.fontIDs;
    for (const auto& file : items.files)
        drop.filePaths.push_back(file.string());
    performDrop(drop, tag, operation);
}

// --- The commands that leave the sidebar

void SidebarCoordinator::activate(const std::vector<Tag>& tags, bool temporary)
{
    if (auto commands = appCommands_.lock())
        commands->activate(tags, temporary);
}

void SidebarCoordinator::deactivate(const std::vector<Tag>& tags)
{
    if (auto commands = appCommands_.lock())
        commands->deactivate(tags);
}

void SidebarCoordinator::exportFonts(const Tag& tag)
{
    if (auto commands = appCommands_.lock())
        commands->exportFonts(tag);
}

void SidebarCoordinator::backupTag(const Tag& tag)
{
    if (auto commands = appCommands_.lock())
        commands->backupTag(tag);
}

void SidebarCoordinator::addFilterTokens(const std::vector<Tag>& tags)
{
    if (auto commands = appCommands_.lock())
        commands->addFilterTokens(tags);
}

void SidebarCoordinator::revealDirectory(const Tag& tag)
{
    if (auto commands = appCommands_.lock())
        commands->revealDirectory(tag);
}

void SidebarCoordinator::importDirectory()
{
    if (auto commands = appCommands_.lock())
        commands->importDirectory();
}

void SidebarCoordinator::relocate(const Tag& tag)
{
    if (auto commands = appCommands_.lock())
        commands->relocate(tag);
}

void SidebarCoordinator::toggleQuickCollection()
{
    if (auto commands = appCommands_.lock())
        commands->toggleQuickCollection();
}

// --- The menus' tag tree

std::vector<Tag> SidebarCoordinator::pinnedTags() { return tagStorage_->getPinnedTags(); }

void SidebarCoordinator::updateMenuTree() { updateTree(*menuTreeBuilder_); }

bool SidebarCoordinator::insertUpdateMarker(const std::string& marker)
{
    return menuTreeBuilder_->updateCache().insert(marker).second;
}

std::shared_ptr<TagTree> SidebarCoordinator::menuTreeRoot() { return menuTreeBuilder_->root(); }

std::vector<Tag> SidebarCoordinator::topTags() { return TagTreeBuilder::shownAppTags(appTags_); }

} // namespace glyphora
