#pragma once
// The two-level outline of a font list that the list views show: a header
// row per group and, beneath it, one row per font. Three groupings: one group
// per family row of a family list (built the first time a row is asked
// for), groups by folder and file format (StyleGroups) for lists of single
// fonts, or one group of everything.
//
// Main thread only, like the container it reads. The owner calls reload()
// after creating it and after every change with deletions or insertions,
// and update(rows:) for changes that only modify rows.

#include "library/Container.h"
#include "library/FontSource.h"
#include "library/ImportedDirectoryFinder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Database;

class OutlineRepo {
public:
    enum class Grouping { family, style, none };

    struct Item {
        std::string id;
        ManagedFont managed;
        Tag sourceTag;
        // The location folder's path; none outside locations.
        std::optional<std::string> sourcePath;
        friend bool operator==(const Item& a, const Item& b) { return a.id == b.id; }
    };

    struct Group {
        // The family's name, or the style key.
        std::string id;
        std::string interfaceName;
        std::string interfaceSupplement;
        std::vector<Item> items;
        friend bool operator==(const Group& a, const Group& b) { return a.id == b.id; }
        std::vector<ManagedFont> managedFonts() const;
    };

    // Makes the finder of the linked folders anew; null when it cannot.
    using DirFinderFactory = std::function<std::shared_ptr<ImportedDirectoryFinder>()>;

    // Family grouping for a container of family rows; otherwise style groups
    // when the preference "detailListStyleTableGrouping" allows them (read
    // here only), else one group. Without a factory the finder reads the
    // linked folders of `database`.
    OutlineRepo(std::shared_ptr<Container> container, std::shared_ptr<Database> database,
                DirFinderFactory makeDirFinder = {});
    // Many groups made (each holds a copy of its fonts) are freed on a
    // worker: the list that takes this one's place shows meanwhile.
    ~OutlineRepo();
    OutlineRepo(const OutlineRepo&) = default;
    OutlineRepo(OutlineRepo&&) = default;
    OutlineRepo& operator=(const OutlineRepo&) = default;
    OutlineRepo& operator=(OutlineRepo&&) = default;

    Grouping grouping() const { return grouping_; }
    const std::shared_ptr<Container>& container() const { return container_; }
    std::size_t groupCount() const { return groups_.size(); }

    // The group of an outline row. A family row whose fonts have no family
    // (the row of family-less fonts) is a group "?" listing its fonts; a row
    // that cannot be read (no finder) is a placeholder tried again next time.
    Group group(std::size_t row);
    // How many fonts the group of an outline row lists, without making the
    // group when it is not made yet (a family's fonts are counted, not read):
    // an outline opened whole asks it of every row.
    std::size_t itemCount(std::size_t row);
    void reload();
    struct Update {
        std::vector<Group> groups;
        bool structureChanged = false;
    };
    // The groups of modified rows rebuilt (all groups without family
    // grouping), and whether the outline's shape changed.
    Update update(const std::vector<std::size_t>& rows);
    // Every group of the style and no groupings, in display order.
    std::vector<Group> makeGroups();
    // The group type-to-select jumps to for the typed text.
    std::optional<Group> group(std::string_view startingWith);
    // A probe equal to the group that holds the font (the "?" group for a
    // font without a family in the family grouping).
    std::optional<Group> group(const ManagedFont& containing);
    // The font that stands for the list: of the first row with a stored font,
    // the one with the smallest stored neutral value.
    std::optional<ManagedFont> mainFont() const;
    // The place of a location tag in the source listing of the linked
    // folders; none for a tag without one, and before the first reload.
    std::optional<std::size_t> sourcePlace(const Tag& tag) const;

private:
    Group makeFamilyGroup(const ManagedFamily& family, const std::vector<ManagedFont>& fonts);
    Group makeUnfamiliedGroup(const std::vector<ManagedFont>& fonts);
    std::vector<Item> makeItems(const std::vector<ManagedFont>& fonts, ImportedDirectoryFinder& finder);
    void arrange(std::vector<Item>& items);

    std::shared_ptr<Container> container_;
    std::shared_ptr<Database> database_;
    DirFinderFactory makeDirFinder_;
    Grouping grouping_;
    std::shared_ptr<ImportedDirectoryFinder> dirFinder_;
    std::vector<std::optional<Group>> groups_;
};

} // namespace glyphora
