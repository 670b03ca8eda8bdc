// The layout store over a temporary layouts folder: customised built-ins,
// new and duplicated names, files that are not layouts, failed writes, the
// current layout from the preference, removal and the version history.

#include "foundation/TextHelpers.h"
#include "preview/CharacterExport.h"
#include "preview/TextLayoutProvider.h"

#include "TestEnvironment.h"
#include "base/defaults/UserDefaults.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/resource.h>
#include <csignal>

using namespace glyphora;
namespace fs = std::filesystem;

namespace {

void writeLayoutFile(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
}

std::string readLayoutFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> layoutNames(const std::vector<TextLayout>& layouts)
{
    std::vector<std::string> names;
    for (const auto& layout : layouts)
        names.push_back(layout.id.name);
    return names;
}

struct ProviderFixture : ::testing::Test {
    fs::path root = glyphora::testing::makeTempDir("layouts");
    fs::path folder = root / "layouts";
    Preferences prefs{std::make_shared<UserDefaults>(root / "preferences.json")};
    std::chrono::system_clock::time_point clock = std::chrono::system_clock::now();
    std::vector<fs::path> trashed;

    TextLayoutProvider make(const Preferences::Key<std::string>& key = Preferences::lastDetailTextLayout())
    {
        TextLayoutProvider::Options options;
        options.folder = folder;
        options.now = [this] { return clock; };
        options.trash = [this](const fs::path& file) {
            trashed.push_back(file);
            fs::remove(file);
        };
        return TextLayoutProvider(prefs, key, options);
    }
};

} // namespace

TEST_F(ProviderFixture, CustomisedBuiltInAndItsRemoval)
{
    fs::create_directories(folder);
    writeLayoutFile(folder / "_glBook.txt", "---\nsize: 40\n---\nMine");
    auto provider = make();
    auto book = provider.layoutFor(TextLayout::book().id);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->id.userFriendlyName, "Book");
    EXPECT_EQ(book->id.icon, "textBookTemplate");
    ASSERT_EQ(book->blocks.size(), 1u);
    EXPECT_EQ(book->blocks[0].content, "Mine");
    EXPECT_EQ(provider.currentLayout().blocks, book->blocks);
    EXPECT_TRUE(provider.availableLayouts().empty());

    provider.remove(TextLayout::book().id);
    EXPECT_EQ(trashed, std::vector<fs::path>{folder / "_glBook.txt"});
    EXPECT_EQ(provider.currentLayout(), TextLayout::book());
}

TEST_F(ProviderFixture, FilesThatAreNotLayouts)
{
    fs::create_directories(folder / "Sub.txt");
    writeLayoutFile(folder / "Notes.TXT", "---\nsize: 20\n---\nx");
    writeLayoutFile(folder / ".hidden.txt", "---\nsize: 20\n---\nx");
    writeLayoutFile(folder / "Broken.txt", "just a line");
    writeLayoutFile(folder / "Blank.txt", "");
    writeLayoutFile(folder / "Bom.txt", "\xEF\xBB\xBF---\nsize: 20\n---\nbad \xFF byte");
    auto provider = make();
    auto layouts = provider.availableLayouts();
    EXPECT_EQ(layoutNames(layouts), (std::vector<std::string>{"Blank", "Bom", "Broken"}));
    EXPECT_TRUE(layouts[0].blocks.empty());
    ASSERT_EQ(layouts[1].blocks.size(), 1u);
    EXPECT_EQ(layouts[1].blocks[0].size, 20) << "a BOM does not hide the first separator";
    EXPECT_EQ(layouts[1].blocks[0].content, "bad \uFFFD byte");
    EXPECT_EQ(layouts[2].blocks, provider.fallback().blocks);
    EXPECT_NE(layouts[2].blocks.at(0).content.find("Could not parse layout"), std::string::npos);
}

TEST_F(ProviderFixture, NewAndDuplicatedNames)
{
    auto provider = make();
    std::vector<std::string> created;
    for (int i = 0; i < 3; ++i)
        created.push_back(provider.createLayout().id.name);
    EXPECT_EQ(created, (std::vector<std::string>{"My Layout", "My Layout 1", "My Layout 2"}));
    EXPECT_EQ(provider.createLayout().blocks, TextLayout::newLayoutTemplate().blocks);

    EXPECT_EQ(provider.duplicate(TextLayout::book()).id.name, "Book copy");
    TextLayout copy{{"Book copy", std::nullopt, std::nullopt}, TextLayout::book().blocks};
    EXPECT_EQ(provider.duplicate(copy).id.name, "Book copy 2");
    EXPECT_EQ(provider.duplicate(copy).id.name, "Book copy 3");
    EXPECT_TRUE(fs::exists(folder / "Book copy 3.txt"));
    EXPECT_EQ(provider.readCustomLayout(folder / "Book copy 3.txt")->blocks, TextLayout::book().blocks);
}

TEST_F(ProviderFixture, NamesStayOneComponentInTheFolder)
{
    auto provider = make();
    TextLayout sneaky{{"../../escape", std::nullopt, std::nullopt}, {TextBlock::make({.content = "x"})}};
    provider.save(sneaky);
    EXPECT_FALSE(fs::exists(root / "escape.txt"));
    EXPECT_FALSE(fs::exists(folder.parent_path().parent_path() / "escape.txt"));
    EXPECT_TRUE(fs::exists(folder / "-..-escape.txt"));
    EXPECT_EQ(TextLayoutProvider::fileComponent(std::string("a/b\0c", 5)), "a-bc");
    EXPECT_EQ(TextLayoutProvider::fileComponent("..."), "Layout");
    EXPECT_EQ(TextLayoutProvider::fileComponent(".hidden"), "hidden");
}

// Long names are cut to 200 bytes at a character boundary: a character that
// ends at the limit stays, one that crosses it goes whole.
TEST(LayoutFileNameLength, LongNamesAreCutBetweenCharacters)
{
    struct Case {
        std::string name;
        std::size_t bytes;
    } cases[] = {
        {std::string(198, 'a') + "\u00E9" + "bbb", 200},
        {std::string(199, 'a') + "\u00E9", 199},
        {std::string(197, 'a') + "\u20AC" + "c", 200},
        {std::string(250, 'a'), 200},
    };
    for (const Case& c : cases) {
        const std::string component = TextLayoutProvider::fileComponent(c.name);
        EXPECT_EQ(component.size(), c.bytes) << c.name.size();
        EXPECT_EQ(component, c.name.substr(0, c.bytes));
        const std::string exported = safeFileComponent(c.name, "character");
        EXPECT_EQ(exported, c.name.substr(0, c.bytes));
    }
}

TEST_F(ProviderFixture, SaveCreatesAndAFailedWriteKeepsTheOldFile)
{
    auto provider = make();
    TextLayout mine{{"Mine", std::nullopt, std::nullopt}, {TextBlock::make({.content = "first"})}};
    provider.save(mine);
    ASSERT_TRUE(provider.find(mine.id));
    EXPECT_EQ(provider.find(mine.id)->blocks, mine.blocks);
    const std::string before = readLayoutFile(folder / "Mine.txt");

    // A write that cannot finish: the file size limit stops it midway.
    TextLayout big{mine.id, {TextBlock::make({.content = std::string(64 * 1024, 'x')})}};
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(provider.save(big), Error<TextLayoutProvider::LayoutError>);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(readLayoutFile(folder / "Mine.txt"), before);
    EXPECT_EQ(provider.find(mine.id)->blocks, mine.blocks) << "the cache keeps the stored layout";
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".Mine.txt."), std::string::npos) << "temporary file left";
}

TEST_F(ProviderFixture, CurrentLayoutFromThePreference)
{
    struct Case {
        const Preferences::Key<std::string>* key;
        std::optional<std::string> stored;
        std::string expected;
    };
    const Case cases[] = {
        {&Preferences::lastDetailTextLayout(), std::nullopt, "_glBook"},
        {&Preferences::pairingStudioLayout(), std::nullopt, "_glManifesto"},
        {&Preferences::lastDetailTextLayout(), "_glQuote", "_glQuote"},
        {&Preferences::lastDetailTextLayout(), "Gone", "_glBook"},
        {&Preferences::pairingStudioLayout(), "Gone", "_glBook"},
        {&Preferences::lastDetailTextLayout(), "Kept", "Kept"},
    };
    fs::create_directories(folder);
    writeLayoutFile(folder / "Kept.txt", "---\nsize: 20\n---\nx");
    for (const auto& c : cases) {
        if (c.stored)
            prefs.set(*c.stored, *c.key);
        else
            prefs.storage()->remove(c.key->name);
        EXPECT_EQ(make(*c.key).currentLayout().id.name, c.expected) << c.stored.value_or("(none)");
    }
}

// The remembered layout's file no longer reads (here: too many blocks): the
// start shows the default and forgets the choice, so the next start does not
// open the same file again; a readable remembered layout stays.
TEST_F(ProviderFixture, AnUnreadableRememberedLayoutIsForgottenAtStart)
{
    fs::create_directories(folder);
    std::string separators;
    for (int i = 0; i < 5000; ++i)
        separators += "---\n";
    writeLayoutFile(folder / "Huge.txt", separators);
    writeLayoutFile(folder / "Kept.txt", "---\nsize: 20\n---\nx");

    prefs.set(std::string("Huge"), Preferences::lastDetailTextLayout());
    auto provider = make();
    EXPECT_EQ(provider.currentLayout().id.name, "_glBook");
    EXPECT_EQ(prefs.string(Preferences::lastDetailTextLayout()), "_glBook");
    EXPECT_FALSE(prefs.storage()->object(Preferences::lastDetailTextLayout().name));

    prefs.set(std::string("Kept"), Preferences::lastDetailTextLayout());
    EXPECT_EQ(make().currentLayout().id.name, "Kept");
    EXPECT_EQ(prefs.string(Preferences::lastDetailTextLayout()), "Kept");
}

TEST_F(ProviderFixture, RemoveMissingRevealAndMigrate)
{
    auto provider = make();
    EXPECT_NO_THROW(provider.remove({"Nothing", std::nullopt, std::nullopt}));
    EXPECT_TRUE(trashed.empty());
    EXPECT_EQ(provider.revealURL(TextLayout::book().id), folder);

    writeLayoutFile(folder / "glQuote.txt", "---\nsize: 20\n---\nq");
    writeLayoutFile(folder / "glBook.txt", "---\nsize: 20\n---\nb");
    writeLayoutFile(folder / "_glBook.txt", "---\nsize: 30\n---\nB");
    writeLayoutFile(folder / "glNothing.txt", "");
    provider.migrateLayoutPresets();
    EXPECT_TRUE(fs::exists(folder / "_glQuote.txt"));
    EXPECT_TRUE(fs::exists(folder / "glBook.txt")) << "a taken name leaves the file where it is";
    EXPECT_TRUE(fs::exists(folder / "glNothing.txt"));
    EXPECT_EQ(provider.revealURL(TextLayout::quote().id), folder / "_glQuote.txt");
    EXPECT_EQ(provider.revealURL(std::nullopt), folder / "_glBook.txt");
}

TEST_F(ProviderFixture, SavesFiveMinutesApartArchiveOnce)
{
    using namespace std::chrono_literals;
    auto provider = make();
    TextLayout mine{{"Mine", std::nullopt, std::nullopt}, {TextBlock::make({.content = "one"})}};
    provider.save(mine); // nothing to archive yet
    EXPECT_TRUE(provider.versions(mine.id)->versions().empty());

    mine.blocks[0].content = "two";
    clock += 1s;
    provider.save(mine);
    mine.blocks[0].content = "three";
    clock += 5min;
    provider.save(mine);
    auto versions = provider.versions(mine.id);
    ASSERT_EQ(versions->versions().size(), 1u);
    EXPECT_NE(readLayoutFile(versions->versions()[0].path).find("one"), std::string::npos);

    mine.blocks[0].content = "four";
    clock += 11min;
    provider.save(mine);
    versions = provider.versions(mine.id);
    ASSERT_EQ(versions->versions().size(), 2u);
    EXPECT_NE(readLayoutFile(versions->versions()[1].path).find("three"), std::string::npos);

    // Reverting archives the present content and restores the old one.
    clock += 1s;
    provider.revert(mine.id, versions->versions()[0]);
    EXPECT_EQ(provider.find(mine.id)->blocks.at(0).content, "one");
    EXPECT_EQ(provider.versions(mine.id)->versions().size(), 3u);

    // A version of another file is refused.
    TextLayout other{{"Other", std::nullopt, std::nullopt}, {TextBlock::make({.content = "o"})}};
    provider.save(other);
    EXPECT_THROW(provider.revert(other.id, versions->versions()[0]), Error<TextLayoutProvider::LayoutError>);

    provider.remove(mine.id);
    EXPECT_FALSE(fs::exists(TextLayoutVersions::storeFor(folder / "Mine.txt")));
}

TEST(TextLayoutVersionsTest, PruningKeepsTheFirstAndTheLastTwenty)
{
    using namespace std::chrono_literals;
    for (auto [listed, removed] : std::vector<std::pair<int, std::vector<int>>>{
             {25, {1, 2, 3, 4}}, {22, {1}}, {21, {}}, {0, {}}}) {
        const fs::path folder = glyphora::testing::makeTempDir("versions");
        const fs::path file = folder / "L.txt";
        writeLayoutFile(file, "now");
        const fs::path store = TextLayoutVersions::storeFor(file);
        fs::create_directories(store);
        const auto start = std::chrono::system_clock::now() - 48h;
        std::vector<fs::path> paths;
        for (int i = 0; i < listed; ++i) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>((start + i * 1h).time_since_epoch());
            paths.push_back(store / (std::to_string(ms.count()) + ".txt"));
            writeLayoutFile(paths.back(), std::to_string(i));
            fs::last_write_time(paths.back(), fs::file_time_type::clock::now() - 100h + i * 1h);
        }
        TextLayoutVersions versions(file);
        EXPECT_FALSE(versions.hasRecentVersion(600s));
        versions.addVersion(600s);
        for (int i = 0; i < listed; ++i) {
            const bool gone = std::find(removed.begin(), removed.end(), i) != removed.end();
            EXPECT_EQ(fs::exists(paths[i]), !gone) << listed << " listed, version " << i;
        }
        EXPECT_EQ(TextLayoutVersions(file).versions().size(), static_cast<size_t>(listed) + 1 - removed.size());
        // The present content is archived now: another add does nothing.
        TextLayoutVersions again(file);
        again.addVersion(0s);
        EXPECT_EQ(TextLayoutVersions(file).versions().size(), static_cast<size_t>(listed) + 1 - removed.size());
    }
}

// A rename moves the file and its history and the remembered layout with
// it; it never replaces another layout, takes a built-in's name, or leaves
// the folder.
TEST_F(ProviderFixture, RenameMovesTheFileItsHistoryAndTheRememberedName)
{
    auto provider = make();
    const TextLayout mine = provider.createLayout();
    const TextLayout other = provider.createLayout();
    provider.save(mine);
    clock += std::chrono::hours(1);
    TextLayout changed = mine;
    changed.blocks.push_back(TextBlock::make({.content = "more"}));
    provider.save(changed);
    ASSERT_TRUE(provider.versions(mine.id) && !provider.versions(mine.id)->versions().empty());
    prefs.set(mine.id.name, Preferences::lastDetailTextLayout());

    const TextLayout::ID renamed = provider.rename(mine.id, "  Clients  ");
    EXPECT_EQ(renamed.name, "Clients");
    EXPECT_FALSE(fs::exists(folder / (mine.id.name + ".txt")));
    EXPECT_EQ(provider.readCustomLayout(folder / "Clients.txt")->blocks, changed.blocks);
    ASSERT_TRUE(provider.versions(renamed));
    EXPECT_FALSE(provider.versions(renamed)->versions().empty());
    EXPECT_EQ(prefs.string(Preferences::lastDetailTextLayout()), "Clients");
    EXPECT_EQ(provider.currentLayout().id.name, "Clients");

    using LayoutError = TextLayoutProvider::LayoutError;
    struct Refused {
        const char* name;
        std::string wanted;
        LayoutError error;
    };
    const Refused refused[] = {
        {"another layout's name", other.id.name, LayoutError::nameTaken},
        {"a built-in's file name", "_glBook", LayoutError::nameTaken},
        {"nothing but spaces", "   ", LayoutError::invalidName},
    };
    for (const Refused& each : refused) {
        SCOPED_TRACE(each.name);
        try {
            provider.rename(renamed, each.wanted);
            ADD_FAILURE() << "renamed to " << each.wanted;
        } catch (const Error<LayoutError>& error) {
            EXPECT_EQ(error.code, each.error);
        }
        EXPECT_TRUE(fs::exists(folder / "Clients.txt"));
        EXPECT_TRUE(fs::exists(folder / (other.id.name + ".txt")));
    }
    // A path stays one name in the folder.
    EXPECT_EQ(provider.rename(renamed, "../Out").name, "-Out");
    EXPECT_TRUE(fs::exists(folder / "-Out.txt"));
    EXPECT_FALSE(fs::exists(root / "Out.txt"));
}
