// The main window's sidebar over a library of thousands of tags at the start:
// it fills in steps from the event loop, its own rows and the sources shown
// at once, the tags' group with all of its rows at once when they are ready,
// never a part of them; at the end it shows what a reload in one piece
// shows, opened and selected as the preferences remember. What changes while
// it fills is in the tree at its end. (The 100,000 tags of the figures, and
// a close and a quit during the fill, are in bench/bench_tag_restore_start
// and tests/x11/app/CloseDuringStartX11Test.)

#include "AppLibraryWorld.h"
#include "base/dispatch/MainQueue.h"
#include "ScratchPreferences.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/qt/SidebarController.h"
#include "storage/SanitizedTag.h"
#include "storage/repos/TagRepo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

namespace {

// 40 sets of 99 tags, beside 200 at the top level: more than a tree in one piece takes.
std::string setName(int set) { return "Set " + std::to_string(100 + set).substr(1); }
std::string memberName(int set, int member)
{
    char name[48];
    std::snprintf(name, sizeof name, "%s/Tag %04d", setName(set).c_str(), set * 100 + member);
    return name;
}

void makeTags()
{
    std::vector<SanitizedTag> values;
    for (int set = 0; set < 40; ++set)
        for (int member = 0; member < 99; ++member)
            values.push_back(*SanitizedTag::fromText(memberName(set, member)));
    for (int loose = 0; loose < 200; ++loose)
        values.push_back(*SanitizedTag::fromText("Loose " + std::to_string(loose)));
    TagRepo().create(values);
    ASSERT_GT(TagRepo().userTags()->count(), SidebarController::fillAtOnceTags);
}

SidebarController& sidebarOf(AppLibraryWorld& w) { return w.factory->sidebarPane()->controller(); }

// Every shown row: its depth, what it shows, whether it is open and selected.
std::vector<std::string> shownRows(const AppLibraryWorld& w)
{
    std::vector<std::string> rows;
    const std::set<int> selected = w.outline().selectedRowNumbers();
    for (int row = 0; row < w.outline().numberOfRows(); ++row) {
        const QModelIndex index = w.outline().indexForRow(row);
        const auto node = w.outline().sidebarModel()->node(index);
        int depth = 0;
        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
            ++depth;
        std::string text = std::string(static_cast<std::size_t>(depth), ' ') +
                           (node && node->tag() ? node->tag()->id() : node ? node->group()->identifier : "?");
        if (w.outline().isExpanded(index))
            text += " (open)";
        if (selected.contains(row))
            text += " (selected)";
        rows.push_back(std::move(text));
    }
    return rows;
}

// The shown rows of the tags' group and of the user's tags.
std::size_t tagRows(const AppLibraryWorld& w)
{
    std::size_t count = 0;
    for (int row = 0; row < w.outline().numberOfRows(); ++row) {
        const auto node = w.outline().sidebarModel()->node(w.outline().indexForRow(row));
        if (node && ((node->tag() && node->tag()->kind() == Tag::Kind::custom) ||
                     (node->group() && node->group()->identifier == TagTreeBuilder::tagGroupIdentifier)))
            ++count;
    }
    return count;
}

// The rows a reload in one piece shows now.
std::vector<std::string> rowsOfAReloadInOnePiece(AppLibraryWorld& w)
{
    w.factory->sidebarPane()->coordinator()->scheduleRebuild(false);
    sidebarOf(w).reloadTree();
    return shownRows(w);
}

} // namespace

TEST(AppSidebarFill, ALargeLibrarysSidebarShowsItsOwnRowsFirstThenAllItsTagsAsAReloadInOnePieceShowsThem)
{
    struct Case {
        std::string name;
        std::function<void()> remember;
        // A row the end shows selected, besides what the case remembers.
        std::string selectedRow;
    };
    const std::vector<Case> cases = {
        {"every row open, as at a first start", [] {}, "glyphora/all (selected)"},
        {"a tag remembered as selected and a set remembered closed",
         [] {
             Preferences::shared().set(Tag::custom(memberName(5, 7)).name(), Preferences::lastSelectedTag());
             Preferences::shared().set(Preferences::StringArray{Tag::custom(setName(3)).name()}, Preferences::collapsedTags());
         },
         "  " + Tag::custom(memberName(5, 7)).id() + " (selected)"},
        {"the tags' group remembered closed",
         [] { Preferences::shared().set(true, Preferences::collapseSidebarTags()); }, "glyphora/all (selected)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::resetSharedPreferences();
        AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, [&] {
            makeTags();
            c.remember();
        });
        SidebarController& sidebar = sidebarOf(w);
        ASSERT_TRUE(sidebar.isFilling());
        EXPECT_GE(w.row(Tag::all()), 0);
        EXPECT_EQ(tagRows(w), 0u);

        // Each turn of the loop shows the program's rows, and either none of
        // the tags or all of them.
        std::set<std::size_t> seen;
        bool ownRowsShown = true;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            seen.insert(tagRows(w));
            ownRowsShown = ownRowsShown && w.row(Tag::all()) >= 0;
            return !sidebar.isFilling();
        }));
        const std::vector<std::string> filled = shownRows(w);
        const std::size_t allTags = tagRows(w);
        EXPECT_TRUE(ownRowsShown);
        EXPECT_GE(allTags, 1u);
        for (std::size_t count : seen)
            EXPECT_TRUE(count == 0 || count == allTags) << count << " of " << allTags << " rows of tags shown";
        EXPECT_NE(std::find(filled.begin(), filled.end(), c.selectedRow), filled.end()) << c.selectedRow;
        // Its own first deliveries of the stored lists changed nothing to fill again.
        EXPECT_EQ(w.log.count("Filling the sidebar again"), 0u);

        EXPECT_EQ(filled, rowsOfAReloadInOnePiece(w));
    }
    testing::resetSharedPreferences();
}

TEST(AppSidebarFill, WhatChangesWhileTheSidebarFillsIsInItsTreeAtTheEnd)
{
    enum class Moment { reading, placing };
    struct Case {
        std::string name;
        // While the worker reads the tags, or once they are read and wait
        // to be placed; then, at a change while they are placed, the fill
        // starts again before it places any.
        Moment moment;
        // Changes the library or the tree; the tag whose row the end shows.
        std::function<std::optional<Tag>(SidebarCoordinator&)> change;
    };
    const auto makeTag = [](SidebarCoordinator& sidebar) { return sidebar.createTag(setName(7) + "/Made meanwhile"); };
    const std::vector<Case> cases = {
        {"a tag made while the tags are read", Moment::reading, makeTag},
        {"a tag made while they are placed", Moment::placing, makeTag},
        {"a rebuild that forgets every node while they are placed", Moment::placing,
         [](SidebarCoordinator& sidebar) -> std::optional<Tag> {
             sidebar.scheduleRebuild(true);
             return Tag::custom(memberName(7, 3));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::resetSharedPreferences();
        AppLibraryWorld w(testing::TemporaryLibrary::defaultFonts(), nullptr, makeTags);
        SidebarController& sidebar = sidebarOf(w);
        ASSERT_TRUE(sidebar.isFilling());
        if (c.moment == Moment::placing) {
            // The read's answer comes through the main queue; the steps that
            // place the tags wait for the event loop, which does not run here.
            ASSERT_TRUE(drainMainQueue([&] { return w.log.count("Sidebar tags read") > 0; },
                                       std::chrono::milliseconds(20000 * testing::waitScale())));
        }
        const auto shown = c.change(*w.factory->sidebarPane()->coordinator());
        ASSERT_TRUE(shown);
        if (c.moment == Moment::placing) {
            ASSERT_TRUE(drainMainQueue([&] { return w.log.count("Filling the sidebar again") > 0; },
                                       std::chrono::milliseconds(20000 * testing::waitScale())));
        }

        ASSERT_TRUE(testing::processEventsUntil([&] { return !sidebar.isFilling(); }));
        EXPECT_GE(w.row(*shown), 0);
        EXPECT_EQ(shownRows(w), rowsOfAReloadInOnePiece(w));
    }
}

} // namespace glyphora
