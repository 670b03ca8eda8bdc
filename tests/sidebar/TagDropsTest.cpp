// The two drops that wait for the user: the new-tag area's drop, finished
// once when its naming popover ends, and the toolbar drop target's, which
// reports an operation on every path.

#include "sidebar/NewTagDrop.h"
#include "sidebar/TagDropSink.h"

#include "LogFileCapture.h"
#include "../ui/support/MenuEntryTestSupport.h"

#include <gtest/gtest.h>

namespace glyphora::testing {
namespace {

class NamingCoordinator final : public TagNamingDelegate, public DragRetaining {
public:
    std::optional<Tag> createTag(const std::string& name) override
    {
        created.push_back(name);
        if (name == "bad")
            return std::nullopt;
        return Tag::custom(name);
    }
    bool rename(const Tag&, const std::string&, std::string&) override { return true; }
    void performDrop(const DroppedItems& items, const std::optional<Tag>& tag, DragOperation operation) override
    {
        drops.push_back((tag ? tag->id() : std::string("<untagged>")) + " op" + std::to_string(operation) + " files" +
                        std::to_string(items.files.size()));
    }
    void retainDrag(const DroppedItems& items) override { retained.push_back(items.sequence); }
    void relinquishDrag(std::int64_t sequence) override { relinquished.push_back(sequence); }

    std::vector<std::string> created;
    std::vector<std::string> drops;
    std::vector<std::int64_t> retained;
    std::vector<std::int64_t> relinquished;
};

class NewTagDropTest : public ::testing::Test {
protected:
    std::unique_ptr<NewTagDrop> makeDrop(bool withFiles)
    {
        DroppedItems items{7, {"f1"}, {}};
        if (withFiles)
            items.files = {"/tmp/a.otf"};
        auto drop = std::make_unique<NewTagDrop>(coordinator, coordinator, items);
        drop->promise().addCallback([this](DragOperation operation) { fulfilled.push_back(operation); });
        return drop;
    }

    std::shared_ptr<NamingCoordinator> coordinator = std::make_shared<NamingCoordinator>();
    std::vector<DragOperation> fulfilled;
};

TEST_F(NewTagDropTest, ARefusedNameKeepsTheDropWaitingUntilTheUserEndsThePopover)
{
    auto drop = makeDrop(false);
    EXPECT_EQ(coordinator->retained, std::vector<std::int64_t>{7});
    EXPECT_FALSE(drop->nameChosen("bad"));
    EXPECT_TRUE(fulfilled.empty());
    EXPECT_TRUE(coordinator->relinquished.empty());

    EXPECT_TRUE(drop->nameChosen("good"));
    EXPECT_EQ(coordinator->drops, std::vector<std::string>{"good op1 files0"});
    EXPECT_EQ(fulfilled, std::vector<DragOperation>{DragOperations::copy});
    EXPECT_EQ(coordinator->relinquished, std::vector<std::int64_t>{7});

    // Nothing happens twice, not even when the popover goes away later.
    EXPECT_TRUE(drop->nameChosen("other"));
    drop.reset();
    EXPECT_EQ(coordinator->drops.size(), 1u);
    EXPECT_EQ(fulfilled.size(), 1u);
    EXPECT_EQ(coordinator->relinquished.size(), 1u);
}

TEST_F(NewTagDropTest, EndingsOfThePopover)
{
    struct Case {
        const char* name;
        bool withFiles;
        std::vector<std::optional<std::string>> answers;
        std::vector<std::string> created;
        std::vector<std::string> drops;
        DragOperation operation;
    };
    const Case cases[] = {
        {"dismissed after a refusal", false, {"bad", std::nullopt}, {"bad"}, {}, DragOperations::generic},
        {"empty name with files: untagged drop", true, {""}, {}, {"<untagged> op1 files1"}, DragOperations::generic},
        {"empty name without files goes to the storage", false, {""}, {""}, {" op1 files0"}, DragOperations::copy},
        {"blanks are a name like any other", true, {"  "}, {"  "}, {"   op1 files1"}, DragOperations::copy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        coordinator = std::make_shared<NamingCoordinator>();
        fulfilled.clear();
        auto drop = makeDrop(c.withFiles);
        bool closes = false;
        for (const auto& answer : c.answers)
            closes = drop->nameChosen(answer);
        EXPECT_TRUE(closes);
        EXPECT_EQ(coordinator->created, c.created);
        EXPECT_EQ(coordinator->drops, c.drops);
        EXPECT_EQ(fulfilled, std::vector<DragOperation>{c.operation});
        EXPECT_EQ(coordinator->relinquished, std::vector<std::int64_t>{7});
    }
}

TEST_F(NewTagDropTest, APopoverClosedByProgramEndsTheDropAsDismissed)
{
    auto drop = makeDrop(true);
    drop.reset();
    EXPECT_EQ(fulfilled, std::vector<DragOperation>{DragOperations::generic});
    EXPECT_EQ(coordinator->relinquished, std::vector<std::int64_t>{7});
    EXPECT_TRUE(coordinator->drops.empty());
}

TEST_F(NewTagDropTest, WithoutTheCoordinatorNothingIsRetainedOrMade)
{
    auto retainer = coordinator;
    NewTagDrop drop(std::weak_ptr<TagNamingDelegate>(), retainer, DroppedItems{3, {}, {}});
    EXPECT_TRUE(drop.nameChosen("good"));
    EXPECT_TRUE(drop.promise().isFulfilled());
    EXPECT_EQ(drop.promise().value(), DragOperations::generic);
    EXPECT_TRUE(retainer->retained.empty());
    EXPECT_TRUE(retainer->relinquished.empty());
}

// --- The toolbar drop target

class DropSinkOwner final : public TagDropSinkDelegate {
public:
    std::vector<std::shared_ptr<TagTree>> userTagNodes() override { return nodes; }
    void attach(const Tag& tag, const std::vector<std::string>& fontIDs) override
    {
        calls.push_back("attach " + tag.id() + " " + std::to_string(fontIDs.size()));
    }
    bool showTagAttach(const std::vector<std::string>& fontIDs, std::function<void(const std::set<Tag>&)> done) override
    {
        if (!coordinator)
            return false;
        calls.push_back("showTagAttach " + std::to_string(fontIDs.size()));
        completion = std::move(done);
        return true;
    }
    bool removeTag(const Tag& tag, const std::vector<std::string>&) override
    {
        if (!coordinator)
            return false;
        calls.push_back("remove " + tag.id());
        return true;
    }

    bool coordinator = true;
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<TagTree>> nodes;
    std::function<void(const std::set<Tag>&)> completion;
};

class TagDropSinkTest : public ::testing::Test {
protected:
    void SetUp() override { sink.delegate = owner; }
    void TearDown() override { store(std::nullopt); }
    void store(std::optional<std::string> value)
    {
        Preferences::shared().set(std::move(value), Preferences::dragSinkTargetTag());
    }
    // The operation reported, or none while pending.
    std::optional<DragOperation> drop(bool alt, const TagDropSink::Confirmation& confirm = nullptr)
    {
        promise = DropResultPromise();
        sink.handleDrop({"f1", "f2"}, alt, promise, confirm);
        return promise.isFulfilled() ? std::optional(promise.value()) : std::nullopt;
    }

    std::shared_ptr<DropSinkOwner> owner = std::make_shared<DropSinkOwner>();
    TagDropSink sink{Preferences::shared()};
    DropResultPromise promise;
};

TEST_F(TagDropSinkTest, TheStoredTargetCountsOnlyWhenTheUserMayAttachIt)
{
    struct Case {
        std::optional<std::string> stored;
        std::optional<Tag> target;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"#quick-collection", Tag::quickCollection()},
        {" #Work", Tag::custom("Work")},
        {"#glyphora/all", std::nullopt},
        {"#//home/u/Fonts", std::nullopt},
        {"#", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>"));
        store(c.stored);
        EXPECT_EQ(sink.targetTag(), c.target);
    }
}

TEST_F(TagDropSinkTest, ChoosingATargetStoresItsID)
{
    sink.selectTag(Tag::quickCollection());
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::dragSinkTargetTag()), "#quick-collection");
    sink.selectTag(Tag::all());
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::dragSinkTargetTag()), "#glyphora/all");
    EXPECT_EQ(sink.targetTag(), std::nullopt);

    LogCapture log;
    sink.selectTag(std::string("not a tag"));
    EXPECT_EQ(log.linesStartingWith("Could not extract tag from menu item").size(), 1u);
    EXPECT_EQ(Preferences::shared().optionalString(Preferences::dragSinkTargetTag()), "#glyphora/all");
}

TEST_F(TagDropSinkTest, DropsReportWhatWasDone)
{
    using Drag = TagDropSink::DraggingAction;
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool alt;
        Drag dragging;
        bool delegate;
        bool coordinator;
        std::vector<std::string> calls;
        DragOperation operation;
    };
    const Case cases[] = {
        {"user tag: attached", "#Work", false, Drag::regular, true, true, {"attach Work 2"}, DragOperations::copy},
        {"quick collection: attached, generic", "#quick-collection", false, Drag::regular, true, true,
         {"attach quick-collection 2"}, DragOperations::generic},
        {"Alt: removed", "#Work", true, Drag::regular, true, true, {"remove Work"}, DragOperations::deleteOperation},
        {"Alt on the quick collection", "#quick-collection", true, Drag::collected, true, true,
         {"remove quick-collection"}, DragOperations::generic},
        {"Alt without the coordinator: nothing removed", "#Work", true, Drag::regular, true, false, {},
         DragOperations::generic},
        {"no delegate: nothing attached", "#Work", false, Drag::regular, false, true, {}, DragOperations::generic},
        {"attach mode without the coordinator", std::nullopt, false, Drag::regular, true, false, {},
         DragOperations::generic},
        {"attach mode without the delegate", "#glyphora/all", false, Drag::regular, false, true, {},
         DragOperations::generic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner->calls.clear();
        owner->coordinator = c.coordinator;
        sink.delegate = c.delegate ? std::weak_ptr<TagDropSinkDelegate>(owner) : std::weak_ptr<TagDropSinkDelegate>();
        sink.isDragging = c.dragging;
        store(c.stored);
        EXPECT_EQ(drop(c.alt), c.operation);
        EXPECT_EQ(owner->calls, c.calls);
    }
}

TEST_F(TagDropSinkTest, AttachModeReportsWhenThePopoverCloses)
{
    EXPECT_EQ(drop(false), std::nullopt);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"showTagAttach 2"});
    owner->completion({});
    EXPECT_EQ(promise.value(), DragOperations::generic);

    drop(false);
    owner->completion({Tag::custom("Work")});
    EXPECT_EQ(promise.value(), DragOperations::copy);
}

TEST_F(TagDropSinkTest, FontsCarryingTheTargetAreRemovedOnlyAfterConfirmation)
{
    store("#Serif");
    sink.isDragging = TagDropSink::DraggingAction::collected;
    EXPECT_EQ(sink.enteredOperation(DragOperations::copy), DragOperations::deleteOperation);
    EXPECT_EQ(sink.updatedOperation(DragOperations::copy), DragOperations::deleteOperation);
    EXPECT_EQ(sink.updatedOperation(DragOperations::none), DragOperations::none);

    std::vector<std::string> titles;
    std::function<void(bool)> answer;
    auto confirm = [&](const std::string& title, std::function<void(bool)> reply) {
        titles.push_back(title);
        answer = std::move(reply);
    };
    EXPECT_EQ(drop(false, confirm), std::nullopt);
    EXPECT_EQ(titles, std::vector<std::string>{"Remove from Serif"});
    answer(false);
    EXPECT_EQ(promise.value(), DragOperations::generic);
    EXPECT_TRUE(owner->calls.empty());

    drop(false, confirm);
    answer(true);
    EXPECT_EQ(promise.value(), DragOperations::deleteOperation);
    EXPECT_EQ(owner->calls, std::vector<std::string>{"remove Serif"});
}

TEST_F(TagDropSinkTest, TheTargetMenuChecksTheTarget)
{
    auto work = std::make_shared<TagTree>(Tag::custom("Work"));
    work->setChildren({std::make_shared<TagTree>(Tag::custom("Work/Old"))});
    owner->nodes = {work};
    store("#Work/Old");
    const auto menu = sink.targetMenu();
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menuLine(menu[0]), "Drop Target >");
    EXPECT_EQ(menuLines(menu[0].submenu),
              (std::vector<std::string>{"Attach -> onSelectTag:", "---", "---", "---", "Quick Collection -> onSelectTag:",
                                        "Activated -> onSelectTag:", "Temp Activated -> onSelectTag:", "---",
                                        "Work -> onSelectTag: >"}));
    EXPECT_EQ(menuLines(menu[0].submenu.back().submenuRows()), (std::vector<std::string>{"Old -> onSelectTag: on"}));

    // No target and no user tags: Attach is checked, the empty group's separator ends it.
    store(std::nullopt);
    owner->nodes.clear();
    const auto bare = sink.targetMenu()[0].submenu;
    EXPECT_EQ(menuLine(bare.front()), "Attach -> onSelectTag: on");
    EXPECT_EQ(menuLine(bare.back()), "---");
}

} // namespace
} // namespace glyphora::testing
