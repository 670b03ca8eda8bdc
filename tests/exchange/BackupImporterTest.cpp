#include "exchange/BackupImporter.h"

#include "../library/TagTestLibrary.h"
#include "foundation/Error.h"
#include "library/TagStorage.h"
#include "storage/DirRepo.h"
#include "storage/ManagedFamily.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::Names;
using glyphora::testing::TagTestLibrary;
using Option = BackupImporter::RestoreOption;

namespace {

class RecordingActivator final : public BackupImporter::Activating {
public:
    void activate(const std::vector<std::string>& names) override { calls.push_back(names); }
    std::vector<std::vector<std::string>> calls;
};

class AnsweringConfirmation final : public BackupImporter::Confirming {
public:
    void confirmRestore(const TagBackup& backup, std::function<void(BackupImporter::RestoreOptions)> completion) override
    {
        shown.push_back(backup);
        completion(answer);
    }
    BackupImporter::RestoreOptions answer;
    std::vector<TagBackup> shown;
};

class CountingAlerter final : public Alerting {
public:
    void show(const Alert& alert, const std::optional<std::string>&, std::function<void(AlertResponse)> onResponse) override
    {
        titles.push_back(alert.messageText);
        onResponse({});
    }
    void showProgress(const std::optional<std::string>&, const std::optional<std::string>&,
                      std::shared_ptr<ProgressUpdatable>) override
    {
    }
    std::vector<std::string> titles;
};

// A tag repository whose import fails after it has done its work.
class FailingImportRepo final : public TagRepo {
public:
    using TagRepo::TagRepo;
    void importStep(const std::vector<TagDescriptor>& descriptors) override
    {
        TagRepo::importStep(descriptors);
        throw std::runtime_error("disk trouble");
    }
};

ManagedFont restoreFont(const std::string& name, std::int64_t digest, const std::string& family = {})
{
    ManagedFont font;
    font.name = name;
    font.digest = digest;
    font.digest2 = digest + 100;
    font.familyName = family;
    return font;
}

struct RestoreWorld {
    TagTestLibrary library;
    std::shared_ptr<RecordingActivator> activator = std::make_shared<RecordingActivator>();
    std::shared_ptr<CountingAlerter> alerter = std::make_shared<CountingAlerter>();
    std::shared_ptr<AnsweringConfirmation> confirmation = std::make_shared<AnsweringConfirmation>();

    RestoreWorld()
    {
        library.tag("Old", true);
        library.tag("glyphora/active", false);
        library.add(restoreFont("A", 1, "Fam"), "a", std::nullopt, false, {"Old"});
        library.add(restoreFont("B", 2, "Fam"), "b");
        library.add(restoreFont("C", 3, "Other"), "c", std::nullopt, false, {"glyphora/active"});
    }

    BackupImporter importer(BackupImporter::TagStorageFactory factory = {})
    {
        return BackupImporter(alerter, confirmation, activator, std::move(factory));
    }

    static TagBackup document()
    {
        TagBackup backup;
        backup.meta.digests = {2};
        backup.tags = {{Tag::custom("New"), {"B"}}, {Tag::active(), {"A", "C", "Gone"}}, {Tag::quickCollection(), {"A"}}};
        backup.families = std::vector<FamilyDescriptor>{{"Mine", {{"A", 101}, {"B", 102}}}};
        backup.mainFonts = std::vector<FontDescriptor>{{"B", 102}};
        backup.fontData = std::vector<FontDataDescriptor>{{{"C", 103}, "restored"}, {{"C", 3}, "wrong kind"}};
        return backup;
    }

    Names userTags()
    {
        Names names;
        for (const auto& tag : TagRepo(library.db).allTags(true)->objects())
            if (tag.isOwnedByUser)
                names.push_back(tag.name);
        return names;
    }
    std::string familyOf(const std::string& id)
    {
        auto font = library.db->objectForPrimaryKey<ManagedFont>(id);
        auto family = library.db->object<ManagedFamily>(font->family);
        return family ? family->name : "";
    }
    std::string notesOf(const std::string& id) { return library.db->objectForPrimaryKey<ManagedFont>(id)->notes; }
};

TEST(BackupImporterApply, OptionMatrix)
{
    struct Case {
        const char* name;
        BackupImporter::RestoreOptions options;
        Names userTags;
        std::string familyOfA;
        std::string notesOfC;
        bool activates;
    };
    const std::vector<Case> cases{
        {"tags only", {Option::restoreTags}, {"New", "Old"}, "Fam", "", false},
        {"replace tags", {Option::restoreTags, Option::removeExistingTags}, {"New"}, "Fam", "", false},
        {"remove without tags", {Option::removeExistingTags}, {}, "Fam", "", false},
        {"families", {Option::restoreFamilies}, {"Old"}, "Mine", "", false},
        {"notes by the listed digest kind", {Option::restoreNotes}, {"Old"}, "Fam", "restored", false},
        {"activations", {Option::restoreActivations}, {"Old"}, "Fam", "", true},
        {"everything",
         {Option::restoreTags, Option::removeExistingTags, Option::restoreFamilies, Option::restoreNotes,
          Option::restoreActivations},
         {"New"}, "Mine", "restored", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWorld world;
        world.importer().apply(RestoreWorld::document(), c.options);
        EXPECT_EQ(glyphora::testing::sortedNames(world.userTags()), c.userTags);
        EXPECT_EQ(world.familyOf("a"), c.familyOfA);
        EXPECT_EQ(world.notesOf("c"), c.notesOfC);
        if (c.activates)
            EXPECT_EQ(world.activator->calls, (std::vector<std::vector<std::string>>{{"A", "C", "Gone"}}));
        else
            EXPECT_TRUE(world.activator->calls.empty());
        // The program's tags are never created or removed by a restore.
        EXPECT_TRUE(TagRepo(world.library.db).tag("glyphora/active").has_value());
    }
}

TEST(BackupImporterApply, AFailedReplaceLeavesTheOldTags)
{
    RestoreWorld world;
    auto importer = world.importer([&] {
        return std::make_shared<TagStorage>(std::make_shared<FailingImportRepo>(world.library.db),
                                            std::make_shared<DirRepo>(world.library.db));
    });
    EXPECT_THROW(importer.apply(RestoreWorld::document(), {Option::restoreTags, Option::removeExistingTags}),
                 std::runtime_error);
    EXPECT_EQ(world.userTags(), (Names{"Old"}));
    EXPECT_EQ(world.library.tagNamesOf("a"), (Names{"Old"}));
}

TEST(BackupImporterFlow, ReadsConfirmsAndReportsFailures)
{
    RestoreWorld world;
    const auto folder = glyphora::testing::makeTempDir("restore");
    const auto good = folder / "good.glyphora-backup";
    std::ofstream(good) << RestoreWorld::document().encoded(false);
    const auto bad = folder / "bad.glyphora-backup";
    std::ofstream(bad) << R"({"version": 5, "date": 0, "tags": []})";

    world.confirmation->answer = {Option::restoreTags};
    world.importer().importBackup(good);
    ASSERT_EQ(world.confirmation->shown.size(), 1u);
    EXPECT_EQ(glyphora::testing::sortedNames(world.userTags()), (Names{"New", "Old"}));
    EXPECT_TRUE(world.alerter->titles.empty());

    for (const auto& path : {bad, folder / "missing.glyphora-backup"}) {
        world.importer().importBackup(path);
        EXPECT_EQ(world.confirmation->shown.size(), 1u);
    }
    EXPECT_EQ(world.alerter->titles.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.glyphora-backup"));

    // A cancelled dialog changes nothing.
    world.confirmation->answer = {};
    world.importer().importBackup(good);
    EXPECT_EQ(world.confirmation->shown.size(), 2u);
    EXPECT_EQ(world.alerter->titles.size(), 2u);
}

TEST(BackupImporterItems, ListEntries)
{
    EXPECT_EQ(BackupImporter::noteEntry("short"), "short");
    EXPECT_EQ(BackupImporter::noteEntry("exactly twenty chars"), "exactly twenty chars");
    EXPECT_EQ(BackupImporter::noteEntry("line one\nline two is long"), "line one line two is\u2026");
    EXPECT_EQ(BackupImporter::noteEntry("\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
                                        "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"),
              "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
              "\u00e9\u00e9\u00e9\u2026");

    EXPECT_EQ(BackupImporter::activationItems({"Z", "C", "Gone", "A"}, {"A"}, {"C", "Z"}),
              (std::vector<std::string>{"\u26AA\uFE0E C", "\u2009?\u2009 Gone", "\u26AA\uFE0E Z", "\u26AB\uFE0E A"}));

    RestoreWorld world;
    const TagBackup backup = RestoreWorld::document();
    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreTags, backup), (std::vector<std::string>{"#New"}));
    EXPECT_TRUE(BackupImporter::restoreItems(Option::removeExistingTags, backup).empty());
    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreFamilies, backup), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreActivations, backup),
              (std::vector<std::string>{"\u26AA\uFE0E A", "\u2009?\u2009 Gone", "\u26AB\uFE0E C"}));
}

} // namespace
