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

#include "base/dispatch/DispatchQueue.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/TagTree.h"
#include "library/TagTreeBuilder.h"
#include "sidebar/SidebarCoordinator.h"
#include "sidebar/SidebarOutlineRules.h"
#include "sidebar/qt/SidebarController.h"
#include "sidebar/qt/SidebarTreeModel.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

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

namespace {

// A step's share of the main thread: short enough that a close or a key is
// answered at once, long enough that 100,000 tags take few turns.
constexpr std::chrono::milliseconds stepTime{8};
// The items handled between two looks at the clock.
constexpr std::size_t itemsBetweenClocks = 128;

bool sameTags(const std::vector<ManagedTag>& a, const std::vector<ManagedTag>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const ManagedTag& x, const ManagedTag& y) {
        return x.key == y.key && x.parent == y.parent && x.name == y.name;
    });
}

// Freeing 100,000 tags and their index takes milliseconds: a worker does it.
template <typename T>
void freeElsewhere(T value)
{
    if (value)
        DispatchQueue::global().async([held = std::make_shared<T>(std::move(value))]() mutable { held->reset(); });
}

} // namespace

SidebarController::Fill::Fill(SidebarController& controller, const std::shared_ptr<SidebarCoordinator>& coordinator)
    : QObject(&controller), controller_(controller), coordinator_(coordinator), began_(Clock::now())
{
    controller_.fill_ = this;
    Logger::info({"Filling the sidebar in steps"});
    begin();
}

bool SidebarController::Fill::wanted(SidebarCoordinator& coordinator)
{
    try {
        return coordinator.storedTagCount() > fillAtOnceTags;
    } catch (const std::exception& error) {
        // The reload in one piece meets the same library and reports it.
        Logger::warning({"Could not count the tags for the sidebar", error.what()});
        return false;
    }
}

SidebarController::Fill::Groups SidebarController::Fill::groups(SidebarCoordinator& coordinator, bool list) const
{
    Groups groups;
    groups.appTags = coordinator.appTags();
    groups.sourceTags = coordinator.sourceTags();
    TagTreeBuilder& builder = coordinator.treeBuilder();
    for (const Tag& source : groups.sourceTags) {
        std::vector<Tag> folders;
        if (list) {
            folders = builder.subfolders(source);
        } else if (const auto node = builder.find(source)) {
            for (const auto& child : node->children())
                if (child->tag())
                    folders.push_back(*child->tag());
        }
        groups.subfolders.push_back(std::move(folders));
    }
    Preferences& preferences = Preferences::shared();
    groups.hiddenTags = preferences.stringArray(Preferences::hiddenTags());
    groups.importSystemFonts = preferences.boolValue(Preferences::importSystemFonts());
    return groups;
}

void SidebarController::Fill::begin(SidebarCoordinator::TreeTags tags)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator) {
        end();
        return;
    }
    ++generation_;
    phase_ = Phase::reading;
    checking_ = false;
    freeElsewhere(std::move(placement_));
    freeElsewhere(std::move(tags_));
    branches_.clear();
    branch_ = 0;
    shownRows_ = 0;

    TagTreeBuilder& builder = coordinator->treeBuilder();
    controller_.isRefreshing_ = true;
    coordinator->updateGroups(builder);
    groups_ = groups(*coordinator, false);
    cacheResets_ = builder.cacheResets();
    controller_.tree_ = &builder;
    controller_.model_->setRoot(builder.root());
    setTagsHidden(true);
    controller_.restoreExpansion(false);
    controller_.applySelection();
    controller_.isRefreshing_ = false;

    if (tags) {
        place(std::move(tags));
        return;
    }
    QPointer<Fill> self(this);
    coordinator->readTreeTags([self, generation = generation_](SidebarCoordinator::TreeTags read) {
        if (self)
            self->read(generation, std::move(read));
    });
}

void SidebarController::Fill::read(std::uint64_t generation, SidebarCoordinator::TreeTags tags)
{
    if (generation != generation_)
        return;
    if (!tags) {
        reloadInOnePiece();
        return;
    }
    if (phase_ == Phase::reading) {
        place(std::move(tags));
        return;
    }
    // A read after a reload was asked for: the fill goes on when it holds
    // the same tags.
    checking_ = false;
    if (tags_ && sameTags(*tags, *tags_)) {
        if (phase_ == Phase::selecting)
            scheduleStep();
        return;
    }
    Logger::info({"Filling the sidebar again: its tags changed"});
    begin(std::move(tags));
}

void SidebarController::Fill::place(SidebarCoordinator::TreeTags tags)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator) {
        end();
        return;
    }
    tags_ = std::move(tags);
    tagCount_ = tags_->size();
    Logger::info({"Sidebar tags read", tagCount_});
    std::vector<const ManagedTag*> ordered;
    ordered.reserve(tags_->size());
    for (const ManagedTag& tag : *tags_)
        ordered.push_back(&tag);
    placement_ = std::make_unique<TagTreeBuilder::Placement>(coordinator->treeBuilder(), std::move(ordered));
    phase_ = Phase::placing;
    scheduleStep();
}

void SidebarController::Fill::reload()
{
    auto coordinator = coordinator_.lock();
    if (!coordinator)
        return;
    TagTreeBuilder& builder = coordinator->treeBuilder();
    // Nothing was marked stale since the fill began: its end shows what a reload would.
    if (!builder.updateCache().insert(SidebarCoordinator::refreshMarker).second)
        return;
    if (builder.cacheResets() != cacheResets_ || groups(*coordinator, true) != groups_) {
        Logger::info({"Filling the sidebar again: its groups changed or its nodes were forgotten"});
        begin();
        return;
    }
    // The tags are read again; meanwhile the fill goes on with those it has.
    ++generation_;
    checking_ = phase_ != Phase::reading;
    QPointer<Fill> self(this);
    coordinator->readTreeTags([self, generation = generation_](SidebarCoordinator::TreeTags read) {
        if (self)
            self->read(generation, std::move(read));
    });
}

void SidebarController::Fill::stop()
{
    Logger::info({"Stopped filling the sidebar: the program is ending"});
    end();
}

void SidebarController::Fill::scheduleStep()
{
    if (stepScheduled_)
        return;
    stepScheduled_ = true;
    // A zero timer runs once the window system's events waiting have been handled.
    QTimer::singleShot(0, this, [this] { step(); });
}

void SidebarController::Fill::step()
{
    stepScheduled_ = false;
    auto coordinator = coordinator_.lock();
    if (!coordinator) {
        end();
        return;
    }
    if (phase_ == Phase::selecting) {
        // Not before a read asked for meanwhile has said whether the tags changed.
        if (!checking_)
            select();
        return;
    }
    const auto deadline = Clock::now() + stepTime;
    // The steps' expansions and selections are none of the user's.
    controller_.isRefreshing_ = true;
    if (phase_ == Phase::placing && place(deadline, coordinator->database())) {
        TagTreeBuilder& builder = coordinator->treeBuilder();
        builder.tagGroup()->setChildren(placement_->takeTopLevel());
        freeElsewhere(std::move(placement_));
        controller_.model_->reserveRows(tagCount_);
        branches_ = {builder.tagGroup()};
        branch_ = 0;
        shownRows_ = 0;
        phase_ = Phase::showing;
    }
    if (phase_ == Phase::showing && Clock::now() < deadline && show(deadline)) {
        // The group itself opens last, with its rows shown.
        branch_ = 1;
        phase_ = Phase::opening;
        if (SidebarExpansionState::stored().collapseTags)
            branch_ = branches_.size();
    }
    if (phase_ == Phase::opening && Clock::now() < deadline && open(deadline))
        finish();
    controller_.isRefreshing_ = false;
    if (phase_ != Phase::reading)
        scheduleStep();
}

bool SidebarController::Fill::place(Clock::time_point deadline, Database& database)
{
    while (!placement_->advance(itemsBetweenClocks, database))
        if (Clock::now() >= deadline)
            return false;
    return true;
}

bool SidebarController::Fill::show(Clock::time_point deadline)
{
    while (branch_ < branches_.size()) {
        const std::shared_ptr<TagTree> node = branches_[branch_];
        const std::size_t added = controller_.model_->appendChildren(node, itemsBetweenClocks);
        const auto& children = node->children();
        for (std::size_t row = shownRows_; row < shownRows_ + added; ++row)
            if (!children[row]->children().empty())
                branches_.push_back(children[row]);
        shownRows_ += added;
        if (shownRows_ >= children.size() || added == 0) {
            ++branch_;
            shownRows_ = 0;
        }
        if (Clock::now() >= deadline)
            return branch_ >= branches_.size();
    }
    return true;
}

bool SidebarController::Fill::open(Clock::time_point deadline)
{
    // As a reload opens every row below the group: behind the hidden group,
    // each only records that it is open.
    for (std::size_t done = 0; branch_ < branches_.size(); ++branch_, ++done) {
        if (done == itemsBetweenClocks) {
            if (Clock::now() >= deadline)
                return false;
            done = 0;
        }
        const QModelIndex index = controller_.model_->indexOf(*branches_[branch_]);
        if (index.isValid())
            controller_.outline_->expand(index);
    }
    return true;
}

void SidebarController::Fill::finish()
{
    controller_.restoreExpansion(true);
    setTagsHidden(false);
    // The outline lays the rows out before the next step selects among them.
    phase_ = Phase::selecting;
}

void SidebarController::Fill::select()
{
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began_).count();
    freeElsewhere(std::move(tags_));
    end();
    // The user's selected tags have their rows now.
    controller_.applySelection();
    Logger::info({"Sidebar filled", tagCount_, "tags", took, "ms"});
}

void SidebarController::Fill::reloadInOnePiece()
{
    if (auto coordinator = coordinator_.lock())
        coordinator->treeBuilder().updateCache().erase(SidebarCoordinator::refreshMarker);
    SidebarController& controller = controller_;
    end();
    controller.reloadTree();
}

void SidebarController::Fill::setTagsHidden(bool hidden)
{
    auto coordinator = coordinator_.lock();
    if (!coordinator)
        return;
    const QModelIndex group = controller_.model_->indexOf(*coordinator->treeBuilder().tagGroup());
    if (group.isValid())
        controller_.outline_->setRowHidden(group.row(), group.parent(), hidden);
}

void SidebarController::Fill::end()
{
    if (controller_.fill_ == this)
        controller_.fill_ = nullptr;
    deleteLater();
}

// --- The controller's side

void SidebarController::stopFilling()
{
    if (fill_)
        fill_->stop();
}

bool SidebarController::startFill(const std::shared_ptr<SidebarCoordinator>& coordinator)
{
    if (!Fill::wanted(*coordinator))
        return false;
    new Fill(*this, coordinator);
    return true;
}

void SidebarController::reloadFill()
{
    fill_->reload();
}

} // namespace glyphora
