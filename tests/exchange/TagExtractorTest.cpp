#include "exchange/TagExtractor.h"
#include "base/dispatch/MainQueue.h"

#include "ExtractorTestSupport.h"
#include "../library/TagTestLibrary.h"
#include "storage/repos/TagRepo.h"

#include "ScriptedAlerts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;
using namespace glyphora;
using namespace glyphora::exchange;
using glyphora::testing::LoggedLines;
using glyphora::testing::Names;
using Type = TagExtractor::ExtractorType;

namespace {

// Each alert as its two texts on one line.
Names alertLines(glyphora::testing::ScriptedAlerts& alerter)
{
    Names lines;
    for (const Alert& alert : alerter.shown())
        lines.push_back(alert.messageText + " | " + alert.informativeText);
    return lines;
}

class PanelAnswer final : public TagExtractor::LibraryChoosing {
public:
    void chooseLibrary(const TagExtractor::LocationInfo& location, const std::string& help,
                       std::function<void(std::optional<fs::path>)> completion) override
    {
        asked.push_back(location.url.string() + " | " + location.message + " | " + help);
        completion(answer);
    }
    std::optional<fs::path> answer;
    Names asked;
};

// Answers with the groups at the given positions.
class ConfirmationAnswer final : public TagExtractor::ExtractionConfirming {
public:
    void confirmExtraction(const std::vector<ExtractedTags>& groups,
                           std::function<void(std::vector<TagBackup>)> completion) override
    {
        shown.push_back(groups);
        std::vector<TagBackup> picked;
        for (std::size_t index : pick)
            picked.push_back(groups.at(index).backup());
        completion(picked);
    }
    std::vector<std::size_t> pick{0};
    std::vector<std::vector<ExtractedTags>> shown;
};

class FixedGroupsReader final : public AppTagExtracting {
public:
    explicit FixedGroupsReader(std::optional<std::vector<ExtractedTags>> groups) : groups_(std::move(groups)) {}
    std::vector<ExtractedTags> extract() override
    {
        if (!groups_)
            throw std::runtime_error("unreadable library");
        return *groups_;
    }

private:
    std::optional<std::vector<ExtractedTags>> groups_;
};

struct ExtractionHarness {
    std::shared_ptr<glyphora::testing::ScriptedAlerts> alerter = std::make_shared<glyphora::testing::ScriptedAlerts>();
    std::shared_ptr<PanelAnswer> chooser = std::make_shared<PanelAnswer>();
    std::shared_ptr<ConfirmationAnswer> confirmation = std::make_shared<ConfirmationAnswer>();
    std::vector<TagBackup> applied;
    std::vector<std::pair<Type, fs::path>> readers;
    std::optional<std::vector<ExtractedTags>> groups;
    // Applying the document with this many tags fails.
    std::optional<std::size_t> failingSize;
    fs::path home = glyphora::testing::makeTempDir("home");

    std::shared_ptr<TagExtractor> make(bool realReaders = false)
    {
        TagExtractor::Environment environment;
        environment.alerter = alerter;
        environment.chooser = chooser;
        environment.confirming = confirmation;
        environment.home = home;
        environment.applyTags = [this](const TagBackup& backup) {
            if (failingSize && backup.tags.size() == *failingSize)
                throw std::runtime_error("store refused");
            applied.push_back(backup);
            BackupImporter::Outcome outcome;
            outcome.tags = backup.tags.size();
            return outcome;
        };
        if (!realReaders)
            environment.makeReader = [this](Type type, const fs::path& input) -> std::unique_ptr<AppTagExtracting> {
                readers.emplace_back(type, input);
                return std::make_unique<FixedGroupsReader>(groups);
            };
        return std::make_shared<TagExtractor>(std::move(environment));
    }
};

ExtractedTags groupOf(const std::string& name, const Names& ids, std::optional<std::string> prefix = std::nullopt)
{
    ExtractedTags group{name, std::move(prefix), {}};
    for (const auto& id : ids)
        group.descriptors.push_back({Tag::custom(id), {id + "-Regular"}});
    return group;
}

const std::string suitcaseFailure =
    "Could not extract sets | Glyphora couldn't import the sets from your Suitcase Fusion data. Make sure the "
    "correct config is selected and try again.";

} // namespace

TEST(TagExtractor, RecognitionPicksTheReaderByTheChosenItem)
{
    const auto folder = glyphora::testing::makeTempDir("extract");
    fs::create_directories(folder / "FontBase/.fontbase");
    std::ofstream(folder / "FontBase/.fontbase/FontBase-Collections.json") << "{}";
    fs::create_directories(folder / "RightFont");
    fs::create_directories(folder / "Lib.fexconfig");
    std::ofstream(folder / "Lib.fexconfig/FontDatabase.db") << "";
    std::ofstream(folder / "Lib.fexdb") << "";
    fs::create_directories(folder / "Mine.fontvault");
    std::ofstream(folder / "Mine.fontvault/SuitcaseFusion.db") << "";

    struct Case {
        Type requested;
        fs::path chosen;
        Type kind;
        fs::path input;
    };
    const std::vector<Case> cases{
        {Type::Suitcase, folder / "FontBase", Type::FontBase, folder / "FontBase/.fontbase/FontBase-Collections.json"},
        // No core.db: the requested kind reads the folder itself.
        {Type::Suitcase, folder / "RightFont", Type::Suitcase, folder / "RightFont"},
        {Type::FontExplorer, folder / "Lib.fexconfig", Type::FontExplorer, folder / "Lib.fexconfig/FontDatabase.db"},
        {Type::FontExplorer, folder / "Lib.fexdb", Type::FontExplorer, folder / "Lib.fexdb"},
        {Type::FontExplorer, folder / "Mine.fontvault/", Type::Suitcase, folder / "Mine.fontvault/SuitcaseFusion.db"},
    };
    for (const auto& c : cases) {
        ExtractionHarness harness;
        harness.chooser->answer = c.chosen;
        harness.make()->extract(c.requested);
        drainMainQueue();
        ASSERT_EQ(harness.readers.size(), 1u) << c.chosen;
        EXPECT_EQ(harness.readers[0].first, c.kind) << c.chosen;
        EXPECT_EQ(harness.readers[0].second.lexically_normal(), c.input.lexically_normal()) << c.chosen;
    }
}

TEST(TagExtractor, TheFailureNamesTheRequestedKindAfterAWarning)
{
    const auto folder = glyphora::testing::makeTempDir("extract");
    fs::create_directories(folder / "RightFont");
    ExtractionHarness harness;
    harness.chooser->answer = folder / "RightFont";
    harness.make(/*realReaders*/ true)->extract(Type::Suitcase);
    drainMainQueue();
    EXPECT_EQ(alertLines(*harness.alerter), (Names{suitcaseFailure}));
    EXPECT_TRUE(harness.confirmation->shown.empty());

    // A reader that throws: its error is logged as a warning before the alert.
    ExtractionHarness throwing;
    throwing.chooser->answer = folder / "RightFont";
    LoggedLines lines;
    throwing.make()->extract(Type::Suitcase);
    drainMainQueue();
    const auto messages = lines.messages();
    const auto warning = std::find(messages.begin(), messages.end(), "Could not extract sets");
    ASSERT_NE(warning, messages.end());
    EXPECT_EQ(alertLines(*throwing.alerter), (Names{suitcaseFailure}));
}

TEST(TagExtractor, PanelsAndWhatTheyAsk)
{
    ExtractionHarness harness;
    harness.chooser->answer = std::nullopt;
    harness.make()->extract(Type::FontBase);
    drainMainQueue();
    EXPECT_EQ(harness.chooser->asked, (Names{(harness.home / "FontBase").string()
                                             + " | Select your FontBase root folder"
                                               " | https://glyphora.app/help/articles/migrate/fontbase"}));
    // Cancelled: nothing read, nothing shown.
    EXPECT_TRUE(harness.readers.empty());
    EXPECT_TRUE(alertLines(*harness.alerter).empty());

    for (const Type type : {Type::FontBook, Type::Directories}) {
        ExtractionHarness noPanel;
        noPanel.groups = std::vector<ExtractedTags>{groupOf("Sets", {"A"})};
        noPanel.make()->extract(type);
        drainMainQueue();
        EXPECT_TRUE(noPanel.chooser->asked.empty());
        ASSERT_EQ(noPanel.readers.size(), 1u);
        EXPECT_EQ(noPanel.readers[0].first, type);
        EXPECT_EQ(noPanel.applied.size(), 1u);
    }
}

TEST(TagExtractor, ConfirmationAndImport)
{
    struct Case {
        std::string label;
        std::optional<std::vector<ExtractedTags>> groups;
        std::vector<std::size_t> pick;
        std::optional<std::size_t> failingSize;
        std::size_t shownGroups; // groups the confirmation offered
        Names appliedFirstTags;  // the first tag of each applied document
        std::size_t alerts; // failures, then the summary of what was imported
    };
    const std::vector<Case> cases{
        {"only empty groups", std::vector<ExtractedTags>{groupOf("A", {}), groupOf("B", {})}, {0}, {}, 0, {}, 1},
        {"a failing reader", std::nullopt, {0}, {}, 0, {}, 1},
        {"empty groups dropped", std::vector<ExtractedTags>{groupOf("A", {}), groupOf("B", {"x"})}, {0}, {}, 1, {"x"}, 1},
        {"prefix applied", std::vector<ExtractedTags>{groupOf("Keywords", {"Sans"}, "suitcase-keyword")}, {0}, {}, 1,
         {"suitcase-keyword/Sans"}, 1},
        {"nothing checked", std::vector<ExtractedTags>{groupOf("A", {"a"}), groupOf("B", {"b"})}, {}, {}, 2, {}, 0},
        {"a failing document does not stop the next",
         std::vector<ExtractedTags>{groupOf("A", {"a1", "a2"}), groupOf("B", {"b"}), groupOf("C", {"c"})}, {0, 1, 2}, 2u, 3,
         {"b", "c"}, 2},
    };
    for (const auto& c : cases) {
        ExtractionHarness harness;
        harness.groups = c.groups;
        harness.confirmation->pick = c.pick;
        harness.failingSize = c.failingSize;
        harness.chooser->answer = harness.home / "library.db";
        LoggedLines logged;
        harness.make()->extract(Type::Suitcase);
        drainMainQueue();
        EXPECT_EQ(harness.confirmation->shown.empty() ? 0u : harness.confirmation->shown.front().size(), c.shownGroups)
            << c.label;
        Names firstTags;
        for (const auto& backup : harness.applied)
            firstTags.push_back(backup.tags.front().tag.id());
        EXPECT_EQ(firstTags, c.appliedFirstTags) << c.label;
        const Names alerts = alertLines(*harness.alerter);
        EXPECT_EQ(alerts.size(), c.alerts) << c.label;
        if (!harness.applied.empty() && !alerts.empty()) {
            EXPECT_TRUE(alerts.back().starts_with("Sets imported | Tagged ")) << c.label << ": " << alerts.back();
        }
        EXPECT_EQ(logged.count({"Could not import extracted tags"}), c.failingSize ? 1u : 0u) << c.label;
    }
}

TEST(TagExtractor, TooManyGroupsAreLoggedAndStillShown)
{
    ExtractionHarness harness;
    std::vector<ExtractedTags> groups;
    for (int i = 0; i < 7; ++i)
        groups.push_back(groupOf("G" + std::to_string(i), {"t" + std::to_string(i)}));
    harness.groups = groups;
    harness.chooser->answer = harness.home / "x";
    LoggedLines logged;
    harness.make()->extract(Type::Suitcase);
    drainMainQueue();
    EXPECT_EQ(logged.count({"Too many extraction items", "7"}), 1u);
    ASSERT_EQ(harness.confirmation->shown.size(), 1u);
    EXPECT_EQ(harness.confirmation->shown[0].size(), 7u);
}

// The summary counts each font once, however many documents tagged it, and
// names what matched several fonts or none.
TEST(TagExtractor, TheSummarySaysWhatWasTagged)
{
    using Outcome = BackupImporter::Outcome;
    const auto outcome = [](std::size_t tags, std::vector<std::int64_t> fonts, Names several = {}, Names missing = {}) {
        Outcome made;
        made.tags = tags;
        made.fonts = fonts.size();
        made.taggedFonts = std::move(fonts);
        made.several = std::move(several);
        made.missing = std::move(missing);
        return made;
    };
    struct Case {
        std::vector<Outcome> outcomes;
        std::string text;
    };
    const std::vector<Case> cases{
        {{outcome(1, {1, 2, 3, 4, 5, 6, 7, 8})}, "Tagged 8 fonts in 1 tag."},
        {{outcome(1, {4})}, "Tagged 1 font in 1 tag."},
        {{outcome(2, {1, 2}), outcome(1, {2, 3})}, "Tagged 3 fonts in 3 tags."},
        {{outcome(1, {}, {}, {"Gone-Regular"}), outcome(1, {}, {}, {"Gone-Regular"})},
         "Tagged 0 fonts in 2 tags. 1 font is not in your library."},
        {{outcome(1, {1, 2}, {"Twice-Bold"})},
         "Tagged 2 fonts in 1 tag. 1 font is in several places in your library and was tagged in each."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TagExtractor::summaryText(c.outcomes), c.text);
}

// A set counts its fonts: its files when it knows them (copies of one font
// are several fonts), else its distinct names.
TEST(TagExtractor, ASetCountsItsFonts)
{
    const TagDescriptor byName{Tag::custom("Named"), {"A-Regular", "B-Bold", "A-Regular"}};
    const TagDescriptor byFile{Tag::custom("Files"),
                               {"A-Regular", "A-Regular", "C-Bold"},
                               {{"1", "/one/a.otf"}, {"2", "/two/a.otf"}, {"", "/one/c.otf"}}};
    EXPECT_EQ(TagExtractor::fontCount(byName), 2u);
    EXPECT_EQ(TagExtractor::fontCount(byFile), 3u);
    EXPECT_EQ(TagExtractor::fontCount(ExtractedTags{"Both", "Folders", {byName, byFile}}), 5u);
}

TEST(TagExtractor, ListedIdsFollowTheListingOrder)
{
    const auto group = groupOf("Keywords", {"b", "10", "A", "9"}, "kw");
    EXPECT_EQ(TagExtractor::groupIds(group), (Names{"9", "10", "A", "b"}));
    EXPECT_EQ(TagExtractor::listedIds(group.backup()), (Names{"#kw/9", "#kw/10", "#kw/A", "#kw/b"}));
}

TEST(TagExtractor, EachKindOfSourceHasItsMenuPlaceCaseNameAndTitle)
{
    struct Case {
        Type type;
        const char* caseName;
        const char* title;
    };
    const Case cases[] = {
        {Type::FontExplorer, "fontexplorer", "FontExplorer X"}, {Type::Suitcase, "suitcase", "Suitcase Fusion"},
        {Type::FontBook, "fontbook", "System Fonts"},           {Type::RightFont, "rightfont", "RightFont"},
        {Type::FontBase, "fontbase", "FontBase"},               {Type::Directories, "directories", "Imported Folders"},
    };
    std::vector<Type> order;
    for (const auto& c : cases) {
        order.push_back(c.type);
        EXPECT_EQ(TagExtractor::caseName(c.type), c.caseName);
        EXPECT_EQ(TagExtractor::displayName(c.type), c.title);
    }
    EXPECT_EQ(TagExtractor::allTypes(), order);
}

// Groups that together would take the library past the most tags it holds
// are refused before the first of them is written, and the alert says so;
// each alone would fit.
TEST(TagExtractor, GroupsPastTheMostTagsAreRefusedBeforeAnyIsWritten)
{
    glyphora::testing::TagTestLibrary library;
    library.tag("Old", true);
    const auto before = library.db->count<ManagedTag>();
    Names first, second;
    for (std::size_t n = 0; n < TagRepo::maxTags / 2; ++n) {
        first.push_back("First " + std::to_string(n));
        second.push_back("Second " + std::to_string(n));
    }
    ExtractionHarness harness;
    harness.groups = std::vector<ExtractedTags>{groupOf("First", first), groupOf("Second", second)};
    harness.confirmation->pick = {0, 1};
    harness.chooser->answer = harness.home / "library.db";
    harness.make()->extract(Type::Suitcase);
    drainMainQueue();
    EXPECT_TRUE(harness.applied.empty());
    const auto alerts = alertLines(*harness.alerter);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].find("more than 100000 tags"), std::string::npos) << alerts[0];
    EXPECT_EQ(library.db->count<ManagedTag>(), before);

    // One of the groups fits.
    harness.confirmation->pick = {1};
    harness.make()->extract(Type::Suitcase);
    drainMainQueue();
    EXPECT_EQ(harness.applied.size(), 1u);
}
