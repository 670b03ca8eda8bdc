// The removal flow of tags and locations: the confirmation by what goes, the
// flags it carries, "Keep" changing nothing, and the outcome reported on the
// main queue (announced ids, or a failure) before afterRemove runs.

#include "ActivationTestSupport.h"
#include "activation/TagRemoveAction.h"
#include "foundation/Preferences.h"
#include "base/notify/NotificationCenter.h"
#include "storage/repos/BookmarkRelationManager.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"

#include <gtest/gtest.h>

namespace glyphora::testing {
namespace {

using namespace std::chrono_literals;

class TagRemoveActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        configuration.file = std::filesystem::canonical(makeTempDir("tag-remove")) / "library.db";
        db = Database::open(configuration);
        Preferences::shared().set(true, Preferences::importClassificationTags());
        Preferences::shared().set(true, Preferences::importSystemFonts());
    }
    std::shared_ptr<TagRemoveAction> makeAction()
    {
        auto action = std::make_shared<TagRemoveAction>(alerter);
        action->configuration = configuration;
        action->renewLocationAccess = [] {};
        action->afterRemove = [this] { finished = true; };
        action->onFailure = [this](std::exception_ptr) { failed = true; };
        return action;
    }
    void addUserTag(const std::string& name)
    {
        db->write([&] {
            ManagedTag tag;
            tag.name = name;
            tag.isOwnedByUser = true;
            db->add(tag);
        });
    }
    std::set<std::string> tagNames()
    {
        std::set<std::string> names;
        for (const auto& tag : Database::open(configuration)->objects<ManagedTag>())
            names.insert(tag.name);
        return names;
    }

    DatabaseConfiguration configuration;
    std::shared_ptr<Database> db;
    std::shared_ptr<ScriptedAlerts> alerter = std::make_shared<ScriptedAlerts>();
    std::atomic<bool> finished{false};
    bool failed = false;
};

TEST_F(TagRemoveActionTest, TheConfirmationFollowsWhatGoes)
{
    const Tag serif = Tag::custom("style/serif");
    const Tag folder = Tag::fromDirectoryPath("/home/a/Fonts");
    struct Case {
        std::vector<Tag> tags;
        bool disables;
        bool removesFonts;
        std::string title;
        std::string info;
        std::string confirm;
        bool list;
    } cases[] = {
        {{serif}, true, false, "Are you sure you want to delete #serif?",
         "Deleting a #style tag will disable automatic classification of fonts on import.", "Delete & Disable", false},
        {{serif}, false, false, "Are you sure you want to delete #serif?",
         "Tags and subtags will be removed permanently, but imported fonts will remain in your library.", "Delete",
         false},
        {{Tag::fontBook()}, false, true,
         "Are you sure you want to remove imported system fonts from Glyphora?",
         "Imported fonts will be removed from your library, but font files will remain on your computer.", "Remove", false},
        {{folder, serif}, true, true, "Are you sure you want to remove the following tags?",
         "Imported fonts will be removed from your library, but font files will remain on your computer.\n\n"
         "Deleting a #style tag will disable automatic classification of fonts on import.",
         "Remove", true},
        {{}, false, false, "Are you sure you want to remove the following tags?",
         "Tags and subtags will be removed permanently, but imported fonts will remain in your library.", "Remove",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const Alert alert = TagRemoveAction::confirmation(c.tags, c.disables, c.removesFonts);
        EXPECT_EQ(alert.messageText, c.title);
        EXPECT_EQ(alert.informativeText, c.info);
        EXPECT_EQ(alert.buttons, (std::vector<std::string>{c.confirm, "Keep"}));
        EXPECT_EQ(alert.style, Alert::Style::warning);
        EXPECT_EQ(alert.listAccessory.has_value(), c.list);
    }
    const Alert two = TagRemoveAction::confirmation({folder, serif}, true, true);
    EXPECT_EQ(*two.listAccessory, (std::vector<std::string>{"#Fonts", "#serif"}));
}

TEST_F(TagRemoveActionTest, StyleTagsAreTheStyleKindAndUserTagsNamedLikeThem)
{
    EXPECT_TRUE(TagRemoveAction::isStyleTag(Tag::style(FontTrait::Style::serif)));
    EXPECT_TRUE(TagRemoveAction::isStyleTag(Tag::custom("style")));
    EXPECT_TRUE(TagRemoveAction::isStyleTag(Tag::custom("style/sans")));
    EXPECT_FALSE(TagRemoveAction::isStyleTag(Tag::custom("style/fancy")));
    EXPECT_FALSE(TagRemoveAction::isStyleTag(Tag::custom("styles")));
    EXPECT_FALSE(TagRemoveAction::isStyleTag(Tag::inverse(Tag::style(FontTrait::Style::serif))));
}

TEST_F(TagRemoveActionTest, KeepChangesNothing)
{
    addUserTag("style/serif");
    alerter->answer(AlertResponse::secondButton);
    bool before = false;
    auto action = makeAction();
    action->beforeRemove = [&](const auto&) { before = true; };
    action->remove({Tag::custom("style/serif")});
    drainMainQueue([] { return false; }, 50ms);
    EXPECT_FALSE(before);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importClassificationTags()));
    EXPECT_TRUE(tagNames().count("style/serif"));
}

TEST_F(TagRemoveActionTest, DeletingAStyleTagTurnsClassificationOffAndRemovesTheTag)
{
    addUserTag("style/serif");
    addUserTag("Work");
    auto action = makeAction();
    action->remove({Tag::custom("style/serif"), Tag::all()});
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::importClassificationTags()));
    EXPECT_EQ(tagNames(), std::set<std::string>{"Work"});
    EXPECT_EQ(alerter->progressTitles().size(), 1u); // all fonts is not the user's: fonts may go
}

TEST_F(TagRemoveActionTest, SwitchingOffTheSystemFontsTurnsTheirImportOff)
{
    auto action = makeAction();
    action->remove({Tag::fontBook()});
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_FALSE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
}

TEST_F(TagRemoveActionTest, AFailedRemovalOfTheSystemFontsKeepsTheirImportOn)
{
    auto action = makeAction();
    DatabaseConfiguration broken;
    broken.file = std::filesystem::canonical(makeTempDir("not-a-library"));
    action->configuration = broken;
    action->remove({Tag::fontBook()});
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
}

TEST_F(TagRemoveActionTest, RemovableTagsNameFoldersAndUserTagsAndFilterTheSources)
{
    const auto removable = TagRemoveAction::removableTags({Tag::directory("//home/u/Fonts"), Tag::style(FontTrait::Style::serif),
                                                           Tag::custom("Work"), Tag::fontBook(), Tag::manual(),
                                                           Tag::subdir("/home/u/Fonts", "a"), Tag::quickCollection()});
    std::vector<std::string> described;
    for (const auto& entry : removable) {
        if (const auto* named = std::get_if<TagRepo::RemovableTag::Named>(&entry.value))
            described.push_back("named " + named->name);
        else
            described.push_back("filter " + static_cast<const Tag&>(*std::get<TagRepo::RemovableTag::Virtual>(entry.value).filter).id());
    }
    EXPECT_EQ(described, (std::vector<std::string>{"named //home/u/Fonts", "named Work", "filter //font-book", "filter //manual"}));
    // Mapping alone switches nothing off.
    EXPECT_TRUE(Preferences::shared().boolValue(Preferences::importSystemFonts()));
}

TEST_F(TagRemoveActionTest, AFailedRemovalIsReportedAndAfterRemoveStillRuns)
{
    addUserTag("Work");
    auto action = makeAction();
    DatabaseConfiguration broken;
    broken.file = std::filesystem::canonical(makeTempDir("not-a-library"));
    action->configuration = broken;
    std::vector<std::string> announced;
    auto token = NotificationCenter::defaultCenter().addObserver(
        BookmarkRelationManager::didRemovedFonts, nullptr, [&](const Notification&) { announced.push_back("x"); });
    action->remove({Tag::custom("Work")});
    ASSERT_TRUE(pumpUntil(finished));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(tagNames().count("Work"));
}

} // namespace
} // namespace glyphora::testing
