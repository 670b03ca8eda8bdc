#include "library/TagTreeBuilder.h"

#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "foundation/TextHelpers.h"
#include "storage/Database.h"
#include "storage/DirRepo.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedDirectory.h"

#include <algorithm>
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

void TagTreeBuilder::build(const std::vector<Tag>& appTags, const std::vector<Tag>& sourceTags,
                           const std::vector<ManagedTag>& userTags, Database& database)
{
    Preferences& preferences = Preferences::shared();
    std::unordered_set<Tag> hidden;
    for (const auto& text : preferences.stringArray(Preferences::hiddenTags()))
        if (auto tag = Tag::fromName(text))
            hidden.insert(std::move(*tag));

    std::vector<std::shared_ptr<TagTree>> apps;
    for (const auto& tag : appTags)
        if (!hidden.contains(tag))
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

    std::vector<ManagedTag> sorted = userTags;
    std::stable_sort(sorted.begin(), sorted.end(), [](const ManagedTag& a, const ManagedTag& b) {
        return localizedStandardCompare(a.name, b.name) < 0;
    });
    std::vector<std::shared_ptr<TagTree>> topLevel;
    for (const auto& tag : sorted)
        insert(tag, topLevel, database);
    tagGroup_->setChildren(std::move(topLevel));

    // With the system's fonts imported as a source of their own and the
    // font-book source hidden, an empty sources group has nothing to offer.
    const bool hideLocations =
        noSources && hidden.contains(Tag::fontBook()) && preferences.boolValue(Preferences::importSystemFonts());
    root_->setChildren(std::move(apps));
    if (!hideLocations)
        root_->addChild(locationGroup_);
    root_->addChild(tagGroup_);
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

void TagTreeBuilder::insert(const ManagedTag& stored, std::vector<std::shared_ptr<TagTree>>& topLevel,
                            Database& database)
{
    auto tag = Tag::fromName(stored.name);
    if (!tag)
        return;
    auto placed = node(*tag);
    placed->setChildren({});
    if (auto parent = database.object(stored.parent)) {
        if (auto parentTag = Tag::fromName(parent->name)) {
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
