#pragma once
// The first tree of a library of many tags, filled in steps from the main
// loop for its sidebar's view controller (SidebarController::reloadTree()):
// 100,000 tags took the main thread one and a half seconds in one piece, and
// a close of the window or a quit meanwhile went unheard. Each step takes a
// few milliseconds; between steps the loop handles input, paints and hears a
// quit.
//
// What shows meanwhile: at once, the program's rows and the sources as a
// reload shows them, without the tags' group. The user's tags are read and
// put in order on a worker; then placed into the builder's tree, given their
// rows below the hidden group and opened as the preferences remember, in
// steps; then the group shows with all of its rows at once and the selection
// shows again. The tree at the end is the one a reload in one piece makes.
//
// A reload asked for meanwhile (the stored tags, folders or preferences
// changed, or their first delivery came) reads the tags again and starts
// the fill again if they or the groups differ from what it fills, and
// otherwise lets it go on. A read that fails leaves the tree to a reload in
// one piece. Main thread only.

#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/qt/SidebarController.h"

#include <QObject>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class SidebarController::Fill final : public QObject {
public:
    // Begins at once: the controller's fill until it ends, when it lets go
    // of itself.
    Fill(SidebarController& controller, const std::shared_ptr<SidebarCoordinator>& coordinator);

    // Whether the coordinator's library holds too many tags for a tree in one piece.
    static bool wanted(SidebarCoordinator& coordinator);

    // A reload asked for while the fill is under way.
    void reload();
    // Ends the fill where it is.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase {
        reading,   // the worker reads the tags
        placing,   // into the builder's tree
        showing,   // their rows, below the hidden group
        opening,   // the rows a reload opens
        selecting, // the group shows: its selected rows
    };
    // What the groups of the tree are built from, besides the tags.
    struct Groups {
        std::vector<Tag> appTags;
        std::vector<Tag> sourceTags;
        std::vector<std::vector<Tag>> subfolders;
        std::vector<std::string> hiddenTags;
        bool importSystemFonts = false;
        bool operator==(const Groups&) const = default;
    };
    // As the coordinator and the preferences have them now; the sources'
    // subfolders as listed now (`list`) or as the tree shows them.
    Groups groups(SidebarCoordinator& coordinator, bool list) const;

    // Builds the groups and shows them; the tags are read unless given.
    void begin(SidebarCoordinator::TreeTags tags = nullptr);
    void read(std::uint64_t generation, SidebarCoordinator::TreeTags tags);
    void place(SidebarCoordinator::TreeTags tags);
    void scheduleStep();
    void step();
    // Each works until the deadline and answers whether its phase is over.
    bool place(Clock::time_point deadline, Database& database);
    bool show(Clock::time_point deadline);
    bool open(Clock::time_point deadline);
    void finish();
    void select();
    // The read failed: a reload in one piece reads the tags itself.
    void reloadInOnePiece();
    void setTagsHidden(bool hidden);
    void end();

    SidebarController& controller_;
    std::weak_ptr<SidebarCoordinator> coordinator_;
    Phase phase_ = Phase::reading;
    // Of the latest read asked for: an older read's answer is dropped.
    std::uint64_t generation_ = 0;
    bool stepScheduled_ = false;
    // A read asked for by a reload while the tags were being filled is on its way.
    bool checking_ = false;
    // The tags being filled, in the tree's order, and the groups.
    SidebarCoordinator::TreeTags tags_;
    Groups groups_;
    // The builder's cache resets when the fill began: one since forgets the nodes placed.
    std::uint64_t cacheResets_ = 0;
    std::unique_ptr<TagTreeBuilder::Placement> placement_;
    // The tags' group, then every node below it that has children, in the
    // order their rows are made; the one being shown or opened, and how
    // many of its rows are shown.
    std::vector<std::shared_ptr<TagTree>> branches_;
    std::size_t branch_ = 0;
    std::size_t shownRows_ = 0;
    std::size_t tagCount_ = 0;
    Clock::time_point began_;
};

} // namespace glyphora
