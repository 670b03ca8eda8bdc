#include "exchange/BackupImporter.h"

#include "../library/TagTestLibrary.h"
#include "foundation/Error.h"
#include "library/TagStorage.h"
#include "base/dispatch/MainQueue.h"
#include "storage/repos/DirRepo.h"
#include "storage/ManagedFamily.h"

#include "ScriptedAlerts.h"

#include "storage/repos/ActivationRepo.h"

#include <gmock/gmock.h>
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

// A tag repository whose import fails after it has done its work.
class FailingImportRepo final : public TagRepo {
public:
    using TagRepo::TagRepo;
    ImportOutcome importStep(const std::vector<TagDescriptor>& descriptors) override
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
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerter = std::make_shared<glyphora::testing::ScriptedAlerts>();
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

    // The file is read off the main thread; the rest follows on the main queue.
    auto importer = world.importer();
    const auto importBackup = [&](const std::filesystem::path& path) {
        importer.importBackup(path);
        drainMainQueue();
    };
    world.confirmation->answer = {Option::restoreTags};
    importBackup(good);
    ASSERT_EQ(world.confirmation->shown.size(), 1u);
    EXPECT_EQ(glyphora::testing::sortedNames(world.userTags()), (Names{"New", "Old"}));
    // The restore ends with what it did.
    ASSERT_EQ(world.alerter->titles(), std::vector<std::string>{"Backup restored"});
    EXPECT_NE(world.alerter->texts()[0].find("1 tag restored on 1 font."), std::string::npos) << world.alerter->texts()[0];

    for (const auto& path : {bad, folder / "missing.glyphora-backup"}) {
        importBackup(path);
        EXPECT_EQ(world.confirmation->shown.size(), 1u);
    }
    EXPECT_EQ(world.alerter->titles().size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.glyphora-backup"));

    // A cancelled dialog changes nothing.
    world.confirmation->answer = {};
    importBackup(good);
    EXPECT_EQ(world.confirmation->shown.size(), 2u);
    EXPECT_EQ(world.alerter->titles().size(), 3u);

    // An importer let go before its read ends does nothing.
    {
        auto gone = world.importer();
        gone.importBackup(good);
    }
    drainMainQueue();
    EXPECT_EQ(world.confirmation->shown.size(), 2u);
}

// Failures say what went wrong: a file too large to be a backup, a damaged
// one, one that cannot be read.
TEST(BackupImporterFlow, FailuresNameTheirCause)
{
    RestoreWorld world;
    const auto folder = glyphora::testing::makeTempDir("restore");
    const auto large = folder / "large.glyphora-backup";
    {
        std::ofstream create(large);
    }
    std::filesystem::resize_file(large, TagBackup::maxDocumentBytes + 1);
    const auto damaged = folder / "damaged.glyphora-backup";
    std::ofstream(damaged) << std::string(100000, '[');
    auto importer = world.importer();
    struct Case {
        std::filesystem::path file;
        const char* says;
    };
    for (const auto& c : {Case{large, "too large"}, Case{damaged, "damaged"},
                          Case{folder / "missing.glyphora-backup", "could not be read"}}) {
        world.alerter->clearShown();
        importer.importBackup(c.file);
        drainMainQueue();
        ASSERT_EQ(world.alerter->texts().size(), 1u) << c.says;
        EXPECT_NE(world.alerter->texts()[0].find(c.says), std::string::npos) << world.alerter->texts()[0];
    }
    EXPECT_TRUE(world.confirmation->shown.empty());
}

// Removing every tag for nothing in their place (an empty or wholly damaged
// backup) is asked a second time; the style classification stays whatever
// the answer.
TEST(BackupImporterFlow, ReplacingWithNothingAsksAgainAndKeepsTheStyleTags)
{
    struct Case {
        const char* label;
        std::string document;
        BackupImporter::RestoreOptions options;
        int answer;
        Names userTags;
        int alerts;
    };
    const std::string empty = R"({"version": 5, "date": 0, "meta": {}, "tags": []})";
    const std::string malformed = R"({"version": 5, "date": 0, "meta": {}, "tags": [{"tag": 5}, {"fonts": []}]})";
    const std::string good = RestoreWorld::document().encoded(false);
    const auto replace = BackupImporter::RestoreOptions{Option::restoreTags, Option::removeExistingTags};
    const std::vector<Case> cases{
        {"empty, cancelled", empty, replace, AlertResponse::firstButton, {"Old", "style", "style/Serif"}, 1},
        {"malformed, cancelled", malformed, replace, AlertResponse::firstButton, {"Old", "style", "style/Serif"}, 1},
        {"remove only, cancelled", good, {Option::removeExistingTags}, AlertResponse::firstButton,
         {"Old", "style", "style/Serif"}, 1},
        // Asked, then the summary of the restore.
        {"empty, confirmed", empty, replace, AlertResponse::secondButton, {"style", "style/Serif"}, 2},
        {"good backup, not asked", good, replace, AlertResponse::firstButton, {"New", "style", "style/Serif"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RestoreWorld world;
        world.library.tag("style/Serif", true);
        world.library.add(restoreFont("S", 9, "Fam"), "s", std::nullopt, false, {"style/Serif"});
        const auto file = glyphora::testing::makeTempDir("restore") / "backup.glyphora-backup";
        std::ofstream(file) << c.document;
        world.confirmation->answer = c.options;
        world.alerter->answerOtherwise(c.answer);
        auto importer = world.importer();
        importer.importBackup(file);
        drainMainQueue();
        EXPECT_EQ(static_cast<int>(world.alerter->titles().size()), c.alerts);
        EXPECT_EQ(glyphora::testing::sortedNames(world.userTags()), c.userTags);
        EXPECT_EQ(world.library.tagNamesOf("s"), (Names{"style/Serif"}));
    }
}

// A library with two copies of a font in two folders: a backup names the
// tagged copy by its record and its file, so a restore tags that copy and no
// other, in the same library (by record) and in another one holding the same
// files (by path); only without either are all copies of the name tagged,
// and the summary says so.
TEST(BackupImporterRestore, TagsTheCopiesThatWereTagged)
{
    const auto folder = glyphora::testing::makeTempDir("copies");
    const std::string first = (folder / "a" / "X.ttf").string(), second = (folder / "b" / "X.ttf").string();
    TagBackup backup;
    {
        TagTestLibrary library;
        library.tag("Nine", true);
        library.add(restoreFont("X", 1), "x-a", first, true, {"Nine"});
        library.add(restoreFont("X", 1), "x-b", second, true);
        ManagedFont nameless = restoreFont("", 5);
        nameless.displayName = "Nameless Regular";
        library.add(nameless, "nameless", (folder / "n.otf").string(), true, {"Nine"});
        backup.tags = TagStorage(std::make_shared<TagRepo>(), std::make_shared<DirRepo>()).tagDescriptors({});
        const auto nine = std::find_if(backup.tags.begin(), backup.tags.end(),
                                       [](const TagDescriptor& d) { return d.tag == Tag::custom("Nine"); });
        ASSERT_NE(nine, backup.tags.end());
        // No empty name is written: the nameless face goes by its display name.
        EXPECT_EQ(glyphora::testing::sortedNames(nine->fonts), (Names{"Nameless Regular", "X"}));
        ASSERT_EQ(nine->files.size(), 2u);
    }
    // The document goes through its file form.
    backup = TagBackup::decoded(backup.encoded(false));
    TagBackup withoutFiles = backup;
    for (auto& descriptor : withoutFiles.tags)
        descriptor.files.clear();

    struct Case {
        const char* label;
        const TagBackup* document;
        // The record ids of the two copies and of the nameless face in the
        // library restored into, and where the first copy lies there.
        std::string idA, idB, idNameless;
        std::string pathA;
        Names taggedIDs;
        Names several;
    };
    const std::string elsewhere = (folder / "c" / "X.ttf").string();
    const std::vector<Case> cases{
        {"same library", &backup, "x-a", "x-b", "nameless", first, {"nameless", "x-a"}, {}},
        {"other library, same files", &backup, "1", "2", "3", first, {"1"}, {}},
        {"other library, other files", &backup, "1", "2", "3", elsewhere, {"1", "2"}, {"X"}},
        {"backup without files", &withoutFiles, "1", "2", "3", first, {"1", "2"}, {"X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        RestoreWorld world;
        world.library.add(restoreFont("X", 1), c.idA, c.pathA, true);
        world.library.add(restoreFont("X", 1), c.idB, second, true);
        ManagedFont nameless = restoreFont("", 5);
        nameless.displayName = "Nameless Regular";
        world.library.add(nameless, c.idNameless, (folder / "n2.otf").string(), true);
        auto importer = world.importer();
        const auto outcome = importer.apply(*c.document, {Option::restoreTags});
        Names tagged;
        for (const auto& id : {c.idA, c.idB, c.idNameless}) {
            const Names tags = world.library.tagNamesOf(id);
            if (std::find(tags.begin(), tags.end(), "Nine") != tags.end())
                tagged.push_back(id);
        }
        EXPECT_EQ(glyphora::testing::sortedNames(tagged), c.taggedIDs);
        EXPECT_EQ(outcome.several, c.several);
        // "Nameless Regular" is no PostScript name in the library: reported,
        // and never matched by an empty name.
        if (c.idNameless != "nameless") {
            EXPECT_NE(std::find(outcome.missing.begin(), outcome.missing.end(), "Nameless Regular"),
                      outcome.missing.end());
        }
        const std::string text = BackupImporter::summaryText(outcome, {Option::restoreTags});
        EXPECT_NE(text.find(c.several.empty() ? "restored" : "several places"), std::string::npos) << text;
    }
}

// An older backup names a face without a PostScript name as "": it matches no
// font by that name, and its activation entry says what it is.
TEST(BackupImporterRestore, AnEmptyNameMatchesNothing)
{
    RestoreWorld world;
    ManagedFont nameless = restoreFont("", 5);
    world.library.add(nameless, "nameless", std::nullopt, false);
    TagBackup backup;
    backup.tags = {{Tag::custom("Empty"), {""}}, {Tag::active(), {"", "A"}}};
    auto importer = world.importer();
    const auto outcome = importer.apply(backup, {Option::restoreTags});
    EXPECT_TRUE(world.library.tagNamesOf("nameless").empty());
    EXPECT_EQ(outcome.fonts, 0u);
    const auto entries = BackupImporter::restoreItems(Option::restoreActivations, backup);
    ASSERT_EQ(entries.size(), 2u);
    for (const auto& entry : entries)
        EXPECT_GT(entry.size(), std::string("\u26AA\uFE0E ").size()) << entry;
}

// System fonts found on are always on: a backup that lists them (written
// before they were left out) neither counts them among the activated fonts
// nor asks to activate them.
TEST(BackupImporterRestore, SystemFontsFoundOnAreNoActivationOfTheUsers)
{
    RestoreWorld world;
    ManagedFont system = restoreFont("Sys", 7);
    system.activated = ActivationRepo::systemActivationDate;
    world.library.add(system, "sys", std::nullopt, false, {"glyphora/active"});
    // A name both a system font and a font the user turned on carry stays.
    ManagedFont shared = restoreFont("Both", 8);
    shared.activated = ActivationRepo::systemActivationDate;
    world.library.add(shared, "both-system", std::nullopt, false, {"glyphora/active"});
    ManagedFont mine = restoreFont("Both", 9);
    mine.activated = ActivationRepo::wholeSecond(std::chrono::system_clock::now());
    world.library.add(mine, "both-mine", std::nullopt, false, {"glyphora/active"});
    TagBackup backup;
    backup.tags = {{Tag::active(), {"Sys", "A", "Both"}}};

    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreActivations, backup),
              (std::vector<std::string>{"\u26AA\uFE0E A", "\u26AB\uFE0E Both"}));
    world.importer().apply(backup, {Option::restoreActivations});
    EXPECT_EQ(world.activator->calls, (std::vector<std::vector<std::string>>{{"A", "Both"}}));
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
    // A style tag reads by its title, a nested tag by its whole name.
    TagBackup styled = backup;
    styled.tags = {TagDescriptor{Tag::style(FontTrait::Style::serif), {}}, TagDescriptor{Tag::custom("Clients/Acme"), {}}};
    EXPECT_THAT(BackupImporter::restoreItems(Option::restoreTags, styled),
                ::testing::UnorderedElementsAre("#" + Tag::style(FontTrait::Style::serif).displayName(), "#Clients/Acme"));
    for (const std::string& entry : BackupImporter::restoreItems(Option::restoreTags, styled))
        EXPECT_EQ(entry.find("style/"), std::string::npos) << entry;
    EXPECT_TRUE(BackupImporter::restoreItems(Option::removeExistingTags, backup).empty());
    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreFamilies, backup), (std::vector<std::string>{"Mine"}));
    EXPECT_EQ(BackupImporter::restoreItems(Option::restoreActivations, backup),
              (std::vector<std::string>{"\u26AA\uFE0E A", "\u2009?\u2009 Gone", "\u26AB\uFE0E C"}));
}

} // namespace

// A backup that would take the library past the most tags a library holds is
// refused before anything is written, the user's tags removed first or not,
// and the alert says so.
TEST(BackupImporterFlow, ABackupPastTheMostTagsIsRefusedAndChangesNothing)
{
    const auto folder = glyphora::testing::makeTempDir("restore");
    const auto file = folder / "many.glyphora-backup";
    TagBackup backup = RestoreWorld::document();
    for (std::size_t n = 0; n < TagRepo::maxTags; ++n)
        backup.tags.push_back({Tag::custom("Set " + std::to_string(n)), {"B"}});
    std::ofstream(file) << backup.encoded(false);
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing the tags" : "adding to the tags");
        RestoreWorld world;
        world.confirmation->answer = {Option::restoreTags, Option::restoreFamilies, Option::restoreNotes};
        if (replacing)
            world.confirmation->answer.insert(Option::removeExistingTags);
        auto importer = world.importer();
        importer.importBackup(file);
        drainMainQueue();
        ASSERT_EQ(world.alerter->titles(), std::vector<std::string>{"Could not restore backup"});
        EXPECT_NE(world.alerter->texts()[0].find("more than 100000 tags"), std::string::npos)
            << world.alerter->texts()[0];
        EXPECT_NE(world.alerter->texts()[0].find("Nothing was restored"), std::string::npos);
        EXPECT_EQ(world.userTags(), (Names{"Old"}));
        EXPECT_EQ(world.library.tagNamesOf("a"), (Names{"Old"}));
        EXPECT_TRUE(world.library.tagNamesOf("b").empty());
        EXPECT_EQ(world.familyOf("a"), "Fam");
        EXPECT_EQ(world.notesOf("c"), "");
    }
}

// Entries of the backup that cannot be used are told in the summary, with
// their count and why, for the parts restored only.
TEST(BackupImporterFlow, ARestoreSaysWhatItSkippedAndWhy)
{
    const auto folder = glyphora::testing::makeTempDir("restore");
    const auto file = folder / "nameless.glyphora-backup";
    std::ofstream(file) << R"({"version": 5, "date": 0, "meta": {"digests": [2]},
        "tags": [{}, {}, {}, {"tag": {"name": "New"}, "fonts": ["B"]}],
        "families": [{"name": "Mine", "fonts": [["A", 101]]}, 5]})";
    struct Case {
        const char* name;
        BackupImporter::RestoreOptions options;
        std::vector<std::string> says;
        std::vector<std::string> saysNot;
    };
    const Case cases[] = {
        {"tags and families",
         {Option::restoreTags, Option::restoreFamilies},
         {"1 tag restored on 1 font.", "Skipped 3 tags without a name.",
          "Skipped 1 families that are not of the kind the backup lists."},
         {}},
        {"families only",
         {Option::restoreFamilies},
         {"Skipped 1 families that are not of the kind the backup lists."},
         {"tags without a name"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreWorld world;
        world.confirmation->answer = c.options;
        auto importer = world.importer();
        importer.importBackup(file);
        drainMainQueue();
        ASSERT_EQ(world.alerter->titles(), std::vector<std::string>{"Backup restored"});
        const std::string text = world.alerter->texts()[0];
        for (const auto& part : c.says)
            EXPECT_NE(text.find(part), std::string::npos) << text;
        for (const auto& part : c.saysNot)
            EXPECT_EQ(text.find(part), std::string::npos) << text;
        EXPECT_EQ(world.familyOf("a"), "Mine");
    }
}

// A backup whose list holds more entries than any library has (a few bytes
// each) is refused before it is read through: nothing is asked or written.
TEST(BackupImporterFlow, ABackupWithAListPastTheBoundIsRefusedBeforeItIsRead)
{
    const auto folder = glyphora::testing::makeTempDir("restore");
    const auto file = folder / "empty-objects.glyphora-backup";
    {
        std::ofstream out(file);
        out << R"({"version": 5, "date": 0, "meta": {}, "tags": [], "fontData": [{})";
        for (std::size_t i = 0; i < TagBackup::maxListEntries; ++i)
            out << ",{}";
        out << "]}";
    }
    RestoreWorld world;
    world.confirmation->answer = {Option::restoreTags, Option::removeExistingTags, Option::restoreNotes};
    auto importer = world.importer();
    importer.importBackup(file);
    drainMainQueue();
    EXPECT_TRUE(world.confirmation->shown.empty());
    ASSERT_EQ(world.alerter->titles(), std::vector<std::string>{"Could not read backup"});
    const std::string text = world.alerter->texts()[0];
    EXPECT_NE(text.find("more entries than any library has"), std::string::npos) << text;
    EXPECT_NE(text.find("more than 1000000 entries"), std::string::npos) << text;
    EXPECT_EQ(world.userTags(), (Names{"Old"}));
}
