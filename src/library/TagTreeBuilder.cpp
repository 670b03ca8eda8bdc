#include "library/TagTreeBuilder.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "storage/Database.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace glyphora {

namespace {

namespace fs = std::filesystem;

const std::string& tagsTitle()
{
    static const std::string title = tr("sidebar.tags", "Tags", "User tags group in sidebar");
    return title;
}

// The folders inside `folder` as subdir tags relative to `base` (absolute without one).
std::vector<Tag> listSubfolders(const fs::path& folder, const std::optional<std::string>& base)
{
    std::vector<Tag> tags;
    std::vector<fs::path> folders;
    try {
        folders = subdirectories(folder);
    } catch (const std::exception&) {
        return tags;
    }
    std::string prefix = base.value_or("");
    if (prefix.empty() || prefix.back() != '/')
        prefix += '/';
    for (const auto& path : folders) {
        if (!base) {
            tags.push_back(Tag::subdir(std::nullopt, path.string()));
            continue;
        }
        const std::string& text = path.native();
        if (!text.starts_with(prefix))
            continue;
        tags.push_back(Tag::subdir(*base, text.substr(prefix.size())));
    }
    return tags;
}

} // namespace

TagTreeBuilder::TagTreeBuilder(std::shared_ptr<const Bookmarker> bookmarker)
    : bookmarker_(bookmarker ? std::move(bookmarker) : std::make_shared<const Bookmarker>()),
      root_(std::make_shared<TagTree>(TagTree::Group{rootIdentifier, "", std::nullopt})),
      locationGroup_(std::make_shared<TagTree>(TagTree::Group{
          locationGroupIdentifier, tr("sidebar.sources", "Imported Sources", "Sources group in sidebar"),
          "linkTemplate"})),
      tagGroup_(std::make_shared<TagTree>(TagTree::Group{tagGroupIdentifier, tagsTitle(), "hashtagTemplate"}))
{
}

namespace {

std::unordered_set<Tag> hiddenTags(Preferences& preferences)
{
    std::unordered_set<Tag> hidden;
    for (const auto& text : preferences.stringArray(Preferences::hiddenTags()))
        if (auto tag = Tag::fromName(text))
            hidden.insert(std::move(*tag));
    return hidden;
}

} // namespace

std::vector<Tag> TagTreeBuilder::shownAppTags(const std::vector<Tag>& appTags)
{
    const auto hidden = hiddenTags(Preferences::shared());
    std::vector<Tag> shown;
    for (const auto& tag : appTags)
        if (!hidden.contains(tag))
            shown.push_back(tag);
    return shown;
}

void TagTreeBuilder::build(const std::vector<Tag>& appTags, const std::vector<Tag>& sourceTags,
                           const std::vector<ManagedTag>& userTags, Database& database)
{
    buildGroups(appTags, sourceTags);
    tagGroup_->setChildren(insertAll(treeOrder(userTags), database));
}

void TagTreeBuilder::buildGroups(const std::vector<Tag>& appTags, const std::vector<Tag>& sourceTags)
{
    Preferences& preferences = Preferences::shared();
    const std::unordered_set<Tag> hidden = hiddenTags(preferences);

    std::vector<std::shared_ptr<TagTree>> apps;
    for (const auto& tag : shownAppTags(appTags))
        apps.push_back(node(tag));

    std::vector<std::shared_ptr<TagTree>> sources;
    for (const auto& tag : sourceTags) {
        if (hidden.contains(tag))
            continue;
        auto source = node(tag);
        std::vector<std::shared_ptr<TagTree>> children;
        for (const auto& subfolder : subfolders(tag))
            children.push_back(node(subfolder));
        source->setChildren(std::move(children));
        sources.push_back(std::move(source));
    }
    const bool noSources = sources.empty();
    locationGroup_->setChildren(std::move(sources));
    tagGroup_->setChildren({});

    // With the system's fonts imported as a source of their own and the
    // font-book source hidden, an empty sources group has nothing to offer.
    const bool hideLocations =
        noSources && hidden.contains(Tag::fontBook()) && preferences.boolValue(Preferences::importSystemFonts());
    root_->setChildren(std::move(apps));
    if (!hideLocations)
        root_->addChild(locationGroup_);
    root_->addChild(tagGroup_);
}

std::vector<const ManagedTag*> TagTreeBuilder::treeOrder(const std::vector<ManagedTag>& tags)
{
    // One collation key per name: comparing 100,000 names pairwise through
    // the collator took most of a rebuild.
    std::vector<std::pair<std::string, const ManagedTag*>> keyed;
    keyed.reserve(tags.size());
    for (const auto& tag : tags)
        keyed.emplace_back(localizedStandardSortKey(tag.name), &tag);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const ManagedTag*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& [key, tag] : keyed)
        sorted.push_back(tag);
    return sorted;
}

std::shared_ptr<TagTree> TagTreeBuilder::node(const Tag& tag)
{
    auto& cached = cache_[tag];
    if (!cached)
        cached = std::make_shared<TagTree>(tag);
    return cached;
}

std::shared_ptr<TagTree> TagTreeBuilder::find(const Tag& tag) const
{
    const auto found = cache_.find(tag);
    return found == cache_.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<TagTree>> TagTreeBuilder::insertAll(const std::vector<const ManagedTag*>& tags,
                                                               Database& database)
{
    Placement placement(*this, tags);
    placement.advance(2 * tags.size(), database);
    return placement.takeTopLevel();
}

TagTreeBuilder::Placement::Placement(TagTreeBuilder& builder, std::vector<const ManagedTag*> tags)
    : builder_(builder), tags_(std::move(tags))
{
    names_.reserve(tags_.size());
    // At once: growing past 100,000 nodes rehashed them all in one of the steps.
    builder_.cache_.reserve(builder_.cache_.size() + tags_.size());
}

bool TagTreeBuilder::Placement::advance(std::size_t count, Database& database)
{
    for (; count > 0 && indexed_ < tags_.size(); --count, ++indexed_)
        names_.emplace(tags_[indexed_]->key, &tags_[indexed_]->name);
    for (; count > 0 && placed_ < tags_.size(); --count, ++placed_) {
        const ManagedTag& tag = *tags_[placed_];
        std::optional<std::string> parentName;
        if (tag.parent) {
            if (auto found = names_.find(*tag.parent); found != names_.end())
                parentName = *found->second;
            else if (auto parent = database.object(tag.parent))
                parentName = parent->name;
        }
        builder_.place(tag, parentName, topLevel_);
    }
    return placed_ == tags_.size();
}

void TagTreeBuilder::insert(const ManagedTag& stored, std::vector<std::shared_ptr<TagTree>>& topLevel,
                            Database& database)
{
    const auto parent = database.object(stored.parent);
    place(stored, parent ? std::optional(parent->name) : std::nullopt, topLevel);
}

void TagTreeBuilder::place(const ManagedTag& stored, const std::optional<std::string>& parentName,
                           std::vector<std::shared_ptr<TagTree>>& topLevel)
{
    auto tag = Tag::fromName(stored.name);
    if (!tag)
        return;
    auto placed = node(*tag);
    placed->setChildren({});
    if (parentName) {
        if (auto parentTag = Tag::fromName(*parentName)) {
            if (auto found = cache_.find(*parentTag); found != cache_.end()) {
                found->second->addChild(std::move(placed));
                return;
            }
        }
    }
    topLevel.push_back(std::move(placed));
}

std::shared_ptr<TagTree> TagTreeBuilder::subfolderTree(const Tag& tag, int depth)
{
    auto tree = node(tag);
    if (depth < 1)
        return tree;
    std::vector<std::shared_ptr<TagTree>> children;
    for (const auto& subfolder : subfolders(tag))
        children.push_back(subfolderTree(subfolder, depth - 1));
    tree->setChildren(std::move(children));
    return tree;
}

void TagTreeBuilder::updateLocations(const std::shared_ptr<TagTree>& tree, bool deep)
{
    if (const TagTree::Group* group = tree->group()) {
        if (!deep || group->identifier != locationGroupIdentifier)
            return;
        for (const auto& child : tree->children())
            if (child->tag())
                subfolderTree(*child->tag(), 1);
        return;
    }
    const Tag& tag = *tree->tag();
    if (tag.kind() == Tag::Kind::directory || tag.kind() == Tag::Kind::subdir)
        subfolderTree(tag, deep ? 4 : 2);
}

std::vector<Tag> TagTreeBuilder::subfolders(const Tag& tag)
{
    if (tag.kind() == Tag::Kind::subdir)
        return listSubfolders(tag.id(), tag.basePath());
    if (tag.kind() != Tag::Kind::directory)
        return {};
    const auto& remote = Tag::remoteTags();
    if (std::find(remote.begin(), remote.end(), tag) != remote.end() || tag == Tag::fromDirectoryPath("Adobe"))
        return {};

    try {
        DirRepo repo;
        auto directory = repo.directoryTagNamed(tag.id());
        if (!directory) {
            Logger::warning({"Could not get dir from tag", tag.id()});
            return {};
        }
        auto bookmark = repo.db()->object(directory->bookmark);
        if (!bookmark)
            return {};
        auto resolved = bookmarker_->resolve(bookmark->data, bookmark->scope(), true);
        Bookmarker::ResolvedResource resource;
        if (auto* found = std::get_if<Bookmarker::Resolved>(&resolved))
            resource = found->resource;
        else if (auto* renewed = std::get_if<Bookmarker::Renewed>(&resolved))
            resource = renewed->resource;
        else
            return {};
        return bookmarker_->withAccess(
            {resource}, [&](bool accessed, const std::vector<Bookmarker::AccessOutcome>&) -> std::vector<Tag> {
                if (!accessed)
                    return {};
                return listSubfolders(resource.url, ManagedBookmark::pathOf(resource.url));
            });
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace glyphora
