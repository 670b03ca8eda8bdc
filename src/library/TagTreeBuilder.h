#pragma once
// Builds and refreshes the outline of the sidebar (and of the tag menus):
// the visible program tags at the top, then "Imported Sources" with the
// linked folders and their subfolders, then "Tags" with the user's tags,
// nested as the user nested them. Every node it makes stays in its cache,
// keyed by tag, so a rebuild hands out the same nodes for the same tags.
//
// It has no locks: one thread uses a builder. Folder listings run inside the
// build and refresh calls, with access to a linked folder opened through its
// bookmark for the listing only.

#include "library/Tag.h"
#include "library/TagTree.h"
#include "locations/Bookmarker.h"
#include "storage/ManagedTag.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

class Database;

class TagTreeBuilder {
public:
    static constexpr const char* rootIdentifier = "_root";
    static constexpr const char* locationGroupIdentifier = "glSidebarLocationsGroup";
    static constexpr const char* tagGroupIdentifier = "glSidebarTagsGroup";

    // Linked folders are reached through the bookmarker (the program's own when none is given).
    explicit TagTreeBuilder(std::shared_ptr<const Bookmarker> bookmarker = nullptr);

    const std::shared_ptr<TagTree>& root() const { return root_; }
    const std::shared_ptr<TagTree>& locationGroup() const { return locationGroup_; }
    const std::shared_ptr<TagTree>& tagGroup() const { return tagGroup_; }
    // Every node made so far, by tag.
    const std::unordered_map<Tag, std::shared_ptr<TagTree>>& cache() const { return cache_; }
    // Forgets every node, so that the next build makes them anew.
    void resetCache()
    {
        cache_.clear();
        ++cacheResets_;
    }
    // How many times the cache was forgotten: nodes made before a reset are
    // not the tree's any more.
    std::uint64_t cacheResets() const { return cacheResets_; }
    // Markers of the builder's users: its sidebar keeps "refresh" here while
    // the tree is up to date with the last scheduled rebuild.
    std::unordered_set<std::string>& updateCache() { return updateCache_; }

    // The program tags that build() lists: those the preference "hiddenTags"
    // does not hide, in order.
    static std::vector<Tag> shownAppTags(const std::vector<Tag>& appTags);
    // Rebuilds the root and both groups from the program tags, the sources
    // (each with one level of subfolders) and the user's stored tags (read
    // from `database`, to which they belong). Tags hidden by the preference
    // "hiddenTags" are left out.
    void build(const std::vector<Tag>& appTags, const std::vector<Tag>& sourceTags,
               const std::vector<ManagedTag>& userTags, Database& database);
    // build() without the user's tags: the root with the program tags, the
    // sources and both groups, the tags' group left empty for a Placement.
    void buildGroups(const std::vector<Tag>& appTags, const std::vector<Tag>& sourceTags);
    // The stored tags in the order build() places them: by a file manager's
    // order of their names, so that each parent comes before its children.
    // Reads nothing but the tags: safe on any thread.
    static std::vector<const ManagedTag*> treeOrder(const std::vector<ManagedTag>& tags);

    // The user's tags put into the tags' group in steps, as build() puts
    // them in one: 100,000 tags take a few hundred milliseconds, too long
    // for one turn of the main thread. The tags (in treeOrder()) and the
    // builder outlive the placement, and the builder makes no other tree
    // meanwhile.
    class Placement {
    public:
        Placement(TagTreeBuilder& builder, std::vector<const ManagedTag*> tags);
        // Takes up to `count` more steps (each tag is indexed, then placed);
        // true once every tag is placed. Parents missing among the tags are
        // read from `database`.
        bool advance(std::size_t count, Database& database);
        // The top-level nodes, once every tag is placed.
        std::vector<std::shared_ptr<TagTree>> takeTopLevel() { return std::move(topLevel_); }

    private:
        TagTreeBuilder& builder_;
        std::vector<const ManagedTag*> tags_;
        // Each tag's name by key: a read of each parent made a library of
        // 100,000 tags take seconds.
        std::unordered_map<ObjectKey, const std::string*> names_;
        std::size_t indexed_ = 0;
        std::size_t placed_ = 0;
        std::vector<std::shared_ptr<TagTree>> topLevel_;
    };

    // The cached node of the tag, else a new leaf put into the cache.
    std::shared_ptr<TagTree> node(const Tag& tag);
    // The cached node of the tag; none when no node was made for it. Never
    // makes one, so looking up remembered names leaves the cache alone.
    std::shared_ptr<TagTree> find(const Tag& tag) const;
    // Places one stored tag, as a leaf, under its parent's node when the
    // parent has a node in the cache, else among the top-level nodes.
    void insert(const ManagedTag& tag, std::vector<std::shared_ptr<TagTree>>& topLevel, Database& database);
    // insert() for each of the tags in their order (parents first), the
    // parents' names taken from the tags themselves when they are among
    // them; the top-level nodes.
    std::vector<std::shared_ptr<TagTree>> insertAll(const std::vector<const ManagedTag*>& tags, Database& database);
    // The tag's node with `depth` levels of subfolders below it.
    std::shared_ptr<TagTree> subfolderTree(const Tag& tag, int depth);
    // Lists the subfolders below a node again: one level below each linked
    // folder of the "Imported Sources" group when deep, two (deep: four)
    // levels below a folder node; nothing for other nodes.
    void updateLocations(const std::shared_ptr<TagTree>& node, bool deep);
    // The subdir tags of the folders directly inside a linked folder or a
    // folder below one, relative to the linked folder, in a file manager's
    // order; hidden folders left out. None for other tags, for remote
    // locations, and whenever the folder cannot be found, reached or listed.
    std::vector<Tag> subfolders(const Tag& tag);

private:
    // insert() with the parent's stored name at hand (none: no parent).
    void place(const ManagedTag& tag, const std::optional<std::string>& parentName,
               std::vector<std::shared_ptr<TagTree>>& topLevel);

    std::shared_ptr<const Bookmarker> bookmarker_;
    std::unordered_map<Tag, std::shared_ptr<TagTree>> cache_;
    std::unordered_set<std::string> updateCache_;
    std::uint64_t cacheResets_ = 0;
    std::shared_ptr<TagTree> root_;
    std::shared_ptr<TagTree> locationGroup_;
    std::shared_ptr<TagTree> tagGroup_;
};

} // namespace glyphora
