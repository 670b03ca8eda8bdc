// The drop decision of the sidebar: every kind of drag over every kind of
// place, as the outline's model asks it while a drag hovers.

#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarDrop.h"

#include <gtest/gtest.h>

#include <memory>

using namespace glyphora;

namespace {

// All | Imported Sources [Fonts] | Tags [a [a/b [a/b/c]], d, Quick Collection]
struct DropTree {
    std::shared_ptr<TagTree> all = std::make_shared<TagTree>(Tag::all());
    std::shared_ptr<TagTree> locations = std::make_shared<TagTree>(
        TagTree::Group{TagTreeBuilder::locationGroupIdentifier, "Imported Sources", std::nullopt});
    std::shared_ptr<TagTree> folder = std::make_shared<TagTree>(Tag::directory("//home/u/Fonts"));
    std::shared_ptr<TagTree> tags =
        std::make_shared<TagTree>(TagTree::Group{TagTreeBuilder::tagGroupIdentifier, "Tags", std::nullopt});
    std::shared_ptr<TagTree> a = std::make_shared<TagTree>(Tag::custom("a"));
    std::shared_ptr<TagTree> ab = std::make_shared<TagTree>(Tag::custom("a/b"));
    std::shared_ptr<TagTree> abc = std::make_shared<TagTree>(Tag::custom("a/b/c"));
    std::shared_ptr<TagTree> d = std::make_shared<TagTree>(Tag::custom("d"));
    std::shared_ptr<TagTree> collection = std::make_shared<TagTree>(Tag::quickCollection());

    DropTree()
    {
        locations->addChild(folder);
        ab->addChild(abc);
        a->addChild(ab);
        tags->setChildren({a, d, collection});
    }
};

SidebarDragInfo files()
{
    return {true, {}, false, true};
}

SidebarDragInfo fonts(bool alternate = false)
{
    return {false, {}, alternate, true};
}

SidebarDragInfo dragged(std::vector<Tag> tags)
{
    return {false, std::move(tags), false, true};
}

using Retarget = SidebarDropOperation::Retarget;
constexpr DragOperation none = DragOperations::none;
constexpr DragOperation copy = DragOperations::copy;
constexpr DragOperation move = DragOperations::move;
constexpr DragOperation detach = DragOperations::deleteOperation;

} // namespace

TEST(SidebarDrop, DecidesEveryKindOfDragOverEveryPlace)
{
    DropTree tree;
    const Retarget wholeOutline{nullptr, -1};
    struct Case {
        const char* name;
        const TagTree* item;
        int index;
        SidebarDragInfo drag;
        SidebarDropOperation expected;
    };
    const Case cases[] = {
        {"files on the outline import", nullptr, -1, files(), {copy, std::nullopt, std::nullopt}},
        {"files between top rows are refused", nullptr, 1, files(), {}},
        {"fonts on the outline are refused", nullptr, -1, fonts(), {}},
        {"files on the tags group import over the whole outline", tree.tags.get(), -1, files(),
         {copy, std::nullopt, wholeOutline}},
        {"files anywhere in the locations group import", tree.locations.get(), 3, files(),
         {copy, std::nullopt, wholeOutline}},
        {"files between rows of the tags group are refused", tree.tags.get(), 1, files(), {}},
        {"files on a location import over the whole outline", tree.folder.get(), -1, files(),
         {copy, std::nullopt, wholeOutline}},
        {"files on a custom tag are tagged with it", tree.d.get(), -1, files(), {copy, Tag::custom("d"), std::nullopt}},
        {"fonts on a location are refused", tree.folder.get(), -1, fonts(), {}},
        {"fonts on a custom tag attach it", tree.d.get(), -1, fonts(), {copy, Tag::custom("d"), std::nullopt}},
        {"fonts on a custom tag with Alt detach it", tree.d.get(), -1, fonts(true),
         {detach, Tag::custom("d"), std::nullopt}},
        {"fonts on the quick collection attach it", tree.collection.get(), -1, fonts(),
         {copy, Tag::quickCollection(), std::nullopt}},
        {"fonts between the children of a tag are refused", tree.a.get(), 0, fonts(), {}},
        {"fonts on All are refused", tree.all.get(), -1, fonts(), {}},
        {"a tag onto a sibling nests", tree.d.get(), -1, dragged({Tag::custom("a")}),
         {move, Tag::custom("d"), std::nullopt}},
        {"a tag onto itself is refused", tree.a.get(), -1, dragged({Tag::custom("a")}), {}},
        {"a tag onto its child is refused", tree.ab.get(), -1, dragged({Tag::custom("a")}), {}},
        {"a tag onto a deeper descendant is refused", tree.abc.get(), -1, dragged({Tag::custom("a")}), {}},
        {"a tag whose name only starts like the target nests", tree.ab.get(), -1, dragged({Tag::custom("a/")}),
         {move, Tag::custom("a/b"), std::nullopt}},
        {"a tag onto the quick collection is refused", tree.collection.get(), -1, dragged({Tag::custom("d")}), {}},
        {"several tags with one not the user's are refused", tree.d.get(), -1,
         dragged({Tag::custom("a"), Tag::quickCollection()}), {}},
        {"a nested tag on the tags group moves to the top at index 0", tree.tags.get(), -1,
         dragged({Tag::custom("a/b")}), {move, std::nullopt, Retarget{tree.tags.get(), 0}}},
        {"a nested tag at the top of the tags group moves", tree.tags.get(), 0, dragged({Tag::custom("a/b")}),
         {move, std::nullopt, Retarget{tree.tags.get(), 0}}},
        {"a nested tag lower in the tags group is refused", tree.tags.get(), 1, dragged({Tag::custom("a/b")}), {}},
        {"only top-level tags on the tags group are refused", tree.tags.get(), -1, dragged({Tag::custom("d")}), {}},
        {"tags on the locations group are refused", tree.locations.get(), -1, dragged({Tag::custom("a/b")}), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sidebarDropOperation(c.item, c.index, c.drag), c.expected);
    }
}

TEST(SidebarDrop, RefusesTheProgramsOwnSourcesThatRefuseInternalDrops)
{
    // Fonts dragged with Shift and Alt held go to other programs only.
    DropTree tree;
    SidebarDragInfo drag = fonts();
    drag.internalDropAllowed = false;
    for (const TagTree* item : {static_cast<const TagTree*>(tree.d.get()), static_cast<const TagTree*>(tree.tags.get()),
                                static_cast<const TagTree*>(tree.collection.get())})
        EXPECT_EQ(sidebarDropOperation(item, -1, drag).operation, none);
    // Files dragged that way still import on the outline's background.
    drag.hasFiles = true;
    EXPECT_EQ(sidebarDropOperation(nullptr, -1, drag), SidebarDropOperation::plainCopy());
}

TEST(SidebarDrop, InvertedTagUndoesItself)
{
    EXPECT_EQ(invertedTag(Tag::custom("a")), Tag::inverse(Tag::custom("a")));
    EXPECT_EQ(invertedTag(Tag::inverse(Tag::custom("a"))), Tag::custom("a"));
    EXPECT_EQ(invertedTag(invertedTag(Tag::active())), Tag::active());
}
