#include "FontRegistryTestSupport.h"

#include "foundation/Error.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>

namespace glyphora::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using RegistryError = FontRegistry::RegistryError;
using Scope = FontRegistry::Scope;

std::vector<RegistryError> codes(const FontRegistry::BatchResult& result)
{
    std::vector<RegistryError> list;
    for (const auto& failure : result.failed)
        list.push_back(failure.code);
    return list;
}

std::vector<fs::path> symlinksIn(const fs::path& folder)
{
    std::vector<fs::path> links;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_symlink(error))
            links.push_back(entry.path());
    return links;
}

class FontRegistryTest : public RegistryTest {};

TEST_F(FontRegistryTest, PersistentRegistrationIsOfferedHereAndToANewProcess)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    EXPECT_EQ(registry->scopeOf(font), Scope::none);
    EXPECT_THAT(registry->filesForPostScriptName("GlyphoraTestCafe-Regular"), IsEmpty());

    auto result = registry->registerFonts({font}, Scope::persistent);
    EXPECT_THAT(result.succeeded, ElementsAre(font));
    EXPECT_THAT(result.failed, IsEmpty());
    EXPECT_FALSE(result.batchFailure.has_value());

    // One link, in our folder, leading to the file.
    auto links = symlinksIn(locations.persistentFolder);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(fs::canonical(links.front()), font);

    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_THAT(registry->registeredFiles(), Contains(font));
    EXPECT_THAT(registry->availableFaces(false), Contains(FontRegistry::Face{font, 0, "GlyphoraTestCafe-Regular"}));
    EXPECT_THAT(registry->activePostScriptNames(), Contains("GlyphoraTestCafe-Regular"));
    EXPECT_THAT(registry->filesForPostScriptName("GlyphoraTestCafe-Regular"), ElementsAre(font));
    // The same file is not taken for a name that differs only in case.
    EXPECT_THAT(registry->filesForPostScriptName("glyphoratestcafe-regular"), IsEmpty());

    // A new process sees it through the link.
    EXPECT_TRUE(fcListsFile(links.front()));
    // So does a registry made afresh.
    FontRegistry another(locations);
    EXPECT_EQ(another.scopeOf(font), Scope::persistent);

    // Registering again changes nothing and succeeds.
    auto again = registry->registerFonts({font}, Scope::persistent);
    EXPECT_THAT(again.succeeded, ElementsAre(font));
    EXPECT_EQ(symlinksIn(locations.persistentFolder).size(), 1u);
}

TEST_F(FontRegistryTest, SessionRegistrationEndsWhenTheRuntimeFolderIsEmptied)
{
    ASSERT_TRUE(locations.sessionFolder.has_value());
    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf");

    auto result = registry->registerFonts({font}, Scope::session);
    EXPECT_THAT(result.succeeded, ElementsAre(font));
    EXPECT_EQ(registry->scopeOf(font), Scope::session);
    EXPECT_THAT(registry->registeredFiles(), Contains(font));
    EXPECT_THAT(symlinksIn(locations.persistentFolder), IsEmpty());
    // The session folder reaches fontconfig through our configuration file.
    EXPECT_THAT(readFile(locations.configFile),
                HasSubstr("<dir>" + fs::weakly_canonical(*locations.sessionFolder).string() + "</dir>"));
    EXPECT_TRUE(fcOffers(font));

    // What the end of the session does to the runtime folder.
    clearFolder(*locations.sessionFolder);
    registry->refresh();
    EXPECT_EQ(registry->scopeOf(font), Scope::none);
    EXPECT_THAT(registry->registeredFiles(), Not(Contains(font)));
    EXPECT_FALSE(fcOffers(font));
}

TEST_F(FontRegistryTest, UnregisteringRemovesTheRegistrationOfItsScopeOnly)
{
    fs::path persistent = copyFont("GlyphoraTest-Regular.ttf");
    fs::path session = copyFont("GlyphoraTestCFF-Regular.otf");
    registry->registerFonts({persistent}, Scope::persistent);
    registry->registerFonts({session}, Scope::session);

    // Asked of the wrong scope, nothing happens to either.
    auto wrong = registry->unregisterFonts({persistent}, Scope::session);
    EXPECT_THAT(codes(wrong), ElementsAre(RegistryError::notRegistered));
    EXPECT_EQ(registry->scopeOf(persistent), Scope::persistent);

    auto result = registry->unregisterFonts({persistent}, Scope::persistent);
    EXPECT_THAT(result.succeeded, ElementsAre(persistent));
    EXPECT_EQ(registry->scopeOf(persistent), Scope::none);
    EXPECT_THAT(registry->registeredFiles(), Not(Contains(persistent)));
    EXPECT_FALSE(fcOffers(persistent));
    EXPECT_THAT(symlinksIn(locations.persistentFolder), IsEmpty());
    EXPECT_EQ(registry->scopeOf(session), Scope::session);

    auto twice = registry->unregisterFonts({persistent}, Scope::persistent);
    EXPECT_THAT(twice.succeeded, IsEmpty());
    EXPECT_THAT(codes(twice), ElementsAre(RegistryError::notRegistered));

    EXPECT_THAT(registry->unregisterFonts({session}, Scope::session).succeeded, ElementsAre(session));
    EXPECT_FALSE(fcOffers(session));
}

TEST_F(FontRegistryTest, CollectionFilesAreListedOncePerFace)
{
    fs::path collection = copyFont("GlyphoraTest.ttc");
    auto faces = registry->faces(collection);
    ASSERT_EQ(faces.size(), 2u);
    EXPECT_EQ(faces[0], (FontRegistry::Face{collection, 0, "GlyphoraTestCafe-Regular"}));
    EXPECT_EQ(faces[1], (FontRegistry::Face{collection, 1, "GlyphoraTestCafe-Bold"}));

    registry->registerFonts({collection}, Scope::persistent);
    auto files = registry->availableFiles(false);
    EXPECT_EQ(std::count(files.begin(), files.end(), collection), 2);
    auto registered = registry->registeredFiles();
    EXPECT_EQ(std::count(registered.begin(), registered.end(), collection), 1);
}

TEST_F(FontRegistryTest, VariableFontsAreOneFaceNamedByTheFaceItself)
{
    fs::path variable = copyFont("GlyphoraTestVariable.ttf");
    registry->registerFonts({variable}, Scope::persistent);
    std::vector<FontRegistry::Face> faces;
    for (const auto& face : registry->availableFaces(false))
        if (face.file == variable)
            faces.push_back(face);
    EXPECT_THAT(faces, ElementsAre(FontRegistry::Face{variable, 0, "GlyphoraTestVariable-Regular"}));
    // Named instances still answer to their own names.
    EXPECT_THAT(registry->activePostScriptNames(), Contains("Glyphora-Test-Variable"));
}

TEST_F(FontRegistryTest, AFontInTheUserFontFolderIsDisabledAndEnabledAgain)
{
    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf", {}, userFonts() / "mine");
    registry->refresh();
    EXPECT_TRUE(registry->isInFontFolder(font));
    EXPECT_FALSE(registry->isProtected(font));
    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_THAT(registry->registeredFiles(), Contains(font));
    EXPECT_TRUE(fcListsFile(font));

    auto disabled = registry->setEnabled({font}, false);
    EXPECT_THAT(disabled.succeeded, ElementsAre(font));
    EXPECT_THAT(registry->registeredFiles(), Not(Contains(font)));
    EXPECT_THAT(registry->activePostScriptNames(), Not(Contains("GlyphoraTestCFF-Regular")));
    EXPECT_THAT(registry->disabledFiles(), ElementsAre(font));
    EXPECT_THAT(registry->availableFiles(true), Contains(font));
    EXPECT_THAT(registry->availableFiles(false), Not(Contains(font)));
    // Still in its folder, so still counted as registered.
    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_FALSE(fcListsFile(font));
    EXPECT_THAT(readFile(locations.configFile), HasSubstr("<string>" + font.string() + "</string>"));

    // Unregistering is not ours to do in a font folder.
    EXPECT_THAT(codes(registry->unregisterFonts({font}, Scope::persistent)),
                ElementsAre(RegistryError::inFontFolder));

    auto enabled = registry->setEnabled({font}, true);
    EXPECT_THAT(enabled.succeeded, ElementsAre(font));
    EXPECT_THAT(registry->registeredFiles(), Contains(font));
    EXPECT_THAT(registry->disabledFiles(), IsEmpty());
    EXPECT_TRUE(fcListsFile(font));
    EXPECT_THAT(readFile(locations.configFile), Not(HasSubstr(font.string())));
}

TEST_F(FontRegistryTest, DisablingARegisteredFileHidesItsLinkAndKeepsOneEntryPerFace)
{
    fs::path collection = copyFont("GlyphoraTest.ttc");
    fs::path other = copyFont("GlyphoraTestCFF-Regular.otf");
    registry->registerFonts({collection, other}, Scope::persistent);
    fs::path link;
    for (const fs::path& candidate : symlinksIn(locations.persistentFolder))
        if (fs::canonical(candidate) == collection)
            link = candidate;
    ASSERT_FALSE(link.empty());

    EXPECT_THAT(registry->setEnabled({collection}, false).succeeded, ElementsAre(collection));
    EXPECT_FALSE(fcListsFile(link));
    EXPECT_TRUE(fcOffers(other));
    EXPECT_THAT(registry->disabledFiles(), ElementsAre(collection, collection));
    // Disabled, not unregistered.
    EXPECT_EQ(registry->scopeOf(collection), Scope::persistent);

    // Unregistered while disabled, it is neither offered nor disabled-and-registered.
    registry->unregisterFonts({collection}, Scope::persistent);
    EXPECT_THAT(registry->disabledFiles(), IsEmpty());
    // Registered again, it comes back disabled.
    registry->registerFonts({collection}, Scope::persistent);
    EXPECT_THAT(registry->disabledFiles(), ElementsAre(collection, collection));

    registry->setEnabled({collection}, true);
    EXPECT_THAT(registry->disabledFiles(), IsEmpty());
    EXPECT_TRUE(fcListsFile(link));
}

// fontconfig lists a registered file under its link's path, and a reject rule
// matches that path: a file disabled before it has a link must have the rule
// for the link it will get, in either scope.
TEST_F(FontRegistryTest, AFileDisabledBeforeItIsRegisteredStaysOffOnceRegistered)
{
    for (Scope scope : {Scope::persistent, Scope::session}) {
        SCOPED_TRACE(scope == Scope::persistent ? "persistent" : "session");
        fs::path font = copyFont("GlyphoraTestCFF-Regular.otf");
        ASSERT_THAT(registry->setEnabled({font}, false).succeeded, ElementsAre(font));
        // Not registered: nothing is registered and disabled yet.
        EXPECT_THAT(registry->disabledFiles(), IsEmpty());

        ASSERT_THAT(registry->registerFonts({font}, scope).succeeded, ElementsAre(font));
        EXPECT_EQ(registry->scopeOf(font), scope);
        EXPECT_THAT(registry->disabledFiles(), ElementsAre(font));
        EXPECT_THAT(registry->availableFiles(false), Not(Contains(font)));
        EXPECT_THAT(registry->activePostScriptNames(), Not(Contains("GlyphoraTestCFF-Regular")));
        EXPECT_FALSE(fcOffers(font)); // nor in a new process

        ASSERT_THAT(registry->setEnabled({font}, true).succeeded, ElementsAre(font));
        EXPECT_THAT(registry->disabledFiles(), IsEmpty());
        EXPECT_TRUE(fcOffers(font));
        EXPECT_THAT(readFile(locations.configFile), Not(HasSubstr(font.filename().string())));
        registry->unregisterFonts({font}, scope);
    }
}

// A font put into the user's font folder and disabled before fontconfig has
// looked at the folder again is off once fontconfig finds it.
TEST_F(FontRegistryTest, AFontDisabledBeforeFontconfigFindsItInTheUserFontFolderStaysOff)
{
    registry->refresh();
    fs::path font = copyFont("GlyphoraTestCFF-Regular.otf", {}, userFonts() / "new");
    ASSERT_THAT(registry->setEnabled({font}, false).succeeded, ElementsAre(font));
    registry->refresh();
    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_THAT(registry->disabledFiles(), ElementsAre(font));
    EXPECT_FALSE(fcListsFile(font));

    ASSERT_THAT(registry->setEnabled({font}, true).succeeded, ElementsAre(font));
    EXPECT_TRUE(fcListsFile(font));
}

TEST_F(FontRegistryTest, DisablingReachesALinkMadeByHandIntoAFontFolder)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    fs::create_directories(userFonts());
    fs::path link = userFonts() / "by-hand.ttf";
    fs::create_symlink(font, link);
    registry->refresh();
    EXPECT_TRUE(fcListsFile(link));

    EXPECT_THAT(registry->setEnabled({font}, false).succeeded, ElementsAre(font));
    EXPECT_FALSE(fcListsFile(link));
    EXPECT_THAT(registry->registeredFiles(), Not(Contains(font)));
    registry->setEnabled({font}, true);
    EXPECT_TRUE(fcListsFile(link));
}

class ProtectedFontTest : public RegistryTest {
protected:
    void SetUp() override
    {
        RegistryTest::SetUp();
        systemFolder = sandboxRoot() / "system-fonts";
        readOnly = systemFolder / "truetype";
        writable = systemFolder / "local";
        systemFont = copyFont("GlyphoraTestCFF-Regular.otf", {}, readOnly);
        writableFont = copyFont("GlyphoraTest-Regular.ttf", {}, writable);
        // What a system package installs: a folder only its owner could change
        // (read-only even to a superuser's permission bits).
        fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        writeFile(locations.configFile.parent_path() / "50-test-system.conf",
                  "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + systemFolder.string() + "</dir></fontconfig>\n");
        registry->refresh();
    }

    fs::path systemFolder;
    fs::path readOnly;
    fs::path writable;
    fs::path systemFont;
    fs::path writableFont;
};

TEST_F(ProtectedFontTest, ASystemFontIsProtectedAndEveryChangeToItIsRefused)
{
    ASSERT_THAT(registry->registeredFiles(), Contains(systemFont));
    EXPECT_TRUE(registry->isProtected(systemFont));
    EXPECT_TRUE(registry->isInFontFolder(systemFont));
    EXPECT_EQ(registry->scopeOf(systemFont), Scope::persistent);

    EXPECT_THAT(codes(registry->registerFonts({systemFont}, Scope::session)),
                ElementsAre(RegistryError::protectedFont));
    EXPECT_THAT(codes(registry->unregisterFonts({systemFont}, Scope::persistent)),
                ElementsAre(RegistryError::protectedFont));
    EXPECT_THAT(codes(registry->setEnabled({systemFont}, false)), ElementsAre(RegistryError::protectedFont));
    EXPECT_THAT(registry->registeredFiles(), Contains(systemFont));
    EXPECT_TRUE(fcListsFile(systemFont));
    EXPECT_FALSE(fs::exists(locations.configFile));

    // Reached through a link elsewhere, it is still the system's file.
    fs::path library = makeTempDir("library");
    fs::create_symlink(systemFont, library / "alias.otf");
    EXPECT_TRUE(registry->isProtected(library / "alias.otf"));
    EXPECT_THAT(codes(registry->setEnabled({library / "alias.otf"}, false)),
                ElementsAre(RegistryError::protectedFont));
}

TEST_F(ProtectedFontTest, AFontInAWritableSystemFolderIsNotProtected)
{
    EXPECT_FALSE(registry->isProtected(writableFont));
    EXPECT_TRUE(registry->isInFontFolder(writableFont));
    EXPECT_THAT(registry->setEnabled({writableFont}, false).succeeded, ElementsAre(writableFont));
    EXPECT_FALSE(fcListsFile(writableFont));
    registry->setEnabled({writableFont}, true);
}

// A system font folder that the package manager's database lists is the
// system's whoever runs the program: its fonts are protected even where the
// permission bits would let this user (root, say) change them. A folder the
// database does not list, or a database that does not exist, leaves them to
// the permission bits.
TEST_F(ProtectedFontTest, AFontInAFolderThePackageManagerOwnsIsProtectedEvenWhenWritable)
{
    const fs::path database = makeTempDir("dpkg-info");
    const struct {
        const char* name;
        std::string listed;
        bool isProtected;
    } cases[] = {
        {"the outermost system folder listed", systemFolder.string() + "\n", true},
        {"listed with a final separator", systemFolder.string() + "/\n", true},
        {"another folder listed", "/usr/share/doc\n" + systemFolder.string() + "-other\n", false},
    };
    int round = 0;
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // A database of its own each time: what was looked up stays known.
        const fs::path info = database / std::to_string(++round);
        fs::create_directories(info);
        writeFile(info / "fonts-test.list", "/.\n/usr\n" + each.listed);
        writeFile(info / "fonts-test.md5sums", systemFolder.string() + "\n");
        FontRegistry::Locations where = locations;
        where.packageDatabase = info;
        FontRegistry owned(where);
        EXPECT_EQ(owned.isProtected(writableFont), each.isProtected);
        EXPECT_TRUE(owned.isProtected(systemFont));
    }
}

TEST_F(FontRegistryTest, PathRulesFollowWholeCanonicalComponents)
{
    fs::path inFolder = copyFont("GlyphoraTest-Regular.ttf", {}, userFonts() / "sub");
    // A sibling whose name begins like the font folder's is not inside it.
    fs::path sibling = copyFont("GlyphoraTest-Regular.ttf", {}, userFonts().string() + "-other");
    fs::path library = copyFont("GlyphoraTest-Regular.ttf");
    registry->registerFonts({library}, Scope::persistent);
    fs::path ourLink = symlinksIn(locations.persistentFolder).at(0);
    registry->refresh();

    struct Case {
        std::string name;
        fs::path path;
        bool inFontFolder;
    };
    std::vector<Case> cases = {
        {"a file in the user font folder", inFolder, true},
        {"the same file reached through ..", userFonts() / "sub" / ".." / "sub" / inFolder.filename(), true},
        {"a path that leaves the folder with ..", userFonts() / ".." / "fonts-other" / sibling.filename(), false},
        {"a sibling folder sharing the name's beginning", sibling, false},
        {"a file of the library", library, false},
        // Our link folder is not a font folder: the link leads to the library file.
        {"our own link", ourLink, false},
        {"a path inside our link folder", locations.persistentFolder / "missing.ttf", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(registry->isInFontFolder(c.path), c.inFontFolder) << c.name;
        EXPECT_FALSE(registry->isProtected(c.path)) << c.name;
    }
}

TEST_F(FontRegistryTest, RegistrationRefusesWhatItCannotRegister)
{
    fs::path linkedForSession = copyFont("GlyphoraTest.ttc");
    registry->registerFonts({linkedForSession}, Scope::session);

    struct Case {
        std::string name;
        std::function<fs::path()> make;
        Scope scope;
        RegistryError expected;
    };
    std::vector<Case> cases = {
        {"a missing file", [] { return makeTempDir("library") / "missing.ttf"; }, Scope::persistent,
         RegistryError::fileNotFound},
        {"a folder", [] { return makeTempDir("library"); }, Scope::persistent, RegistryError::fileNotFound},
        {"a text file",
         [] {
             fs::path file = makeTempDir("library") / "notes.ttf";
             writeFile(file, "not a font at all");
             return file;
         },
         Scope::persistent, RegistryError::notAFont},
        {"a font in the user font folder",
         [] { return copyFont("GlyphoraTest-Regular.ttf", {}, userFonts() / "kept"); }, Scope::persistent,
         RegistryError::inFontFolder},
        {"the process scope", [] { return copyFont("GlyphoraTest-Regular.ttf"); }, Scope::process,
         RegistryError::unsupportedScope},
        {"no scope", [] { return copyFont("GlyphoraTest-Regular.ttf"); }, Scope::none,
         RegistryError::unsupportedScope},
        {"a file registered for the session", [&] { return linkedForSession; }, Scope::persistent,
         RegistryError::alreadyRegistered},
    };
    for (const Case& c : cases) {
        fs::path file = c.make();
        registry->refresh();
        auto result = registry->registerFonts({file}, c.scope);
        EXPECT_THAT(result.succeeded, IsEmpty()) << c.name;
        ASSERT_EQ(result.failed.size(), 1u) << c.name;
        EXPECT_EQ(result.failed[0].file, file) << c.name;
        EXPECT_EQ(result.failed[0].code, c.expected) << c.name;
        EXPECT_FALSE(result.failed[0].message.empty()) << c.name;
    }
    // Only the session registration made a link.
    EXPECT_THAT(symlinksIn(locations.persistentFolder), IsEmpty());
    EXPECT_EQ(symlinksIn(*locations.sessionFolder).size(), 1u);
}

TEST_F(FontRegistryTest, OneBadFileDoesNotStopTheBatch)
{
    fs::path good = copyFont("GlyphoraTest-Regular.ttf");
    fs::path missing = makeTempDir("library") / "gone.otf";
    fs::path other = copyFont("GlyphoraTestCFF-Regular.otf");
    auto result = registry->registerFonts({good, missing, other}, Scope::persistent);
    EXPECT_THAT(result.succeeded, ElementsAre(good, other));
    EXPECT_THAT(codes(result), ElementsAre(RegistryError::fileNotFound));
    EXPECT_EQ(result.failed[0].file, missing);
    EXPECT_THAT(registry->registeredFiles(), ::testing::IsSupersetOf({good, other}));
}

TEST_F(FontRegistryTest, WithoutARuntimeFolderThereIsNoSessionScope)
{
    FontRegistry::Locations noSession = locations;
    noSession.sessionFolder.reset();
    FontRegistry withoutSession(noSession);
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    EXPECT_THAT(codes(withoutSession.registerFonts({font}, Scope::session)),
                ElementsAre(RegistryError::sessionUnavailable));
    EXPECT_THAT(codes(withoutSession.unregisterFonts({font}, Scope::session)),
                ElementsAre(RegistryError::sessionUnavailable));
    EXPECT_EQ(withoutSession.scopeOf(font), Scope::none);
    EXPECT_THAT(withoutSession.registerFonts({font}, Scope::persistent).succeeded, ElementsAre(font));
}

TEST_F(FontRegistryTest, TwoFontsWithOneFileNameGetLinksOfTheirOwn)
{
    fs::path first = copyFont("GlyphoraTest-Regular.ttf", "Same.ttf");
    fs::path second = copyFont("GlyphoraTestCFF-Regular.otf", "Same.ttf");
    ASSERT_NE(first, second);
    auto result = registry->registerFonts({first, second}, Scope::persistent);
    EXPECT_THAT(result.succeeded, ElementsAre(first, second));
    EXPECT_EQ(symlinksIn(locations.persistentFolder).size(), 2u);
    EXPECT_THAT(registry->registeredFiles(), ::testing::IsSupersetOf({first, second}));

    registry->unregisterFonts({first}, Scope::persistent);
    EXPECT_EQ(registry->scopeOf(first), Scope::none);
    EXPECT_EQ(registry->scopeOf(second), Scope::persistent);
    EXPECT_TRUE(fcOffers(second));
    EXPECT_FALSE(fcOffers(first));
}

TEST_F(FontRegistryTest, LinkNamesStayTheSameForATarget)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    registry->registerFonts({font}, Scope::persistent);
    fs::path firstName = symlinksIn(locations.persistentFolder).at(0).filename();
    registry->unregisterFonts({font}, Scope::persistent);
    registry->registerFonts({font}, Scope::persistent);
    EXPECT_EQ(symlinksIn(locations.persistentFolder).at(0).filename(), firstName);
    EXPECT_THAT(firstName.string(), ::testing::EndsWith("-GlyphoraTest-Regular.ttf"));
}

TEST_F(FontRegistryTest, FileNamesThatLookLikeMarkupAreWrittenEscaped)
{
    fs::path hostile = copyFont("GlyphoraTest-Regular.ttf", "a<b>&c\"d']]> <!-- e.ttf");
    fs::path bystander = copyFont("GlyphoraTestCFF-Regular.otf");
    registry->registerFonts({hostile, bystander}, Scope::persistent);

    EXPECT_THAT(registry->setEnabled({hostile}, false).succeeded, ElementsAre(hostile));
    // fontconfig still reads the configuration: the bystander and the system's
    // fonts are offered, the disabled file is not.
    EXPECT_TRUE(fcOffers(bystander));
    EXPECT_FALSE(fcOffers(hostile));
    EXPECT_THAT(registry->activePostScriptNames(), Contains("DejaVuSans"));
    EXPECT_THAT(registry->disabledFiles(), ElementsAre(hostile));
    EXPECT_THAT(readFile(locations.configFile), Not(HasSubstr("a<b>")));

    registry->setEnabled({hostile}, true);
    EXPECT_TRUE(fcOffers(hostile));
}

TEST_F(FontRegistryTest, PathsTheConfigurationCannotHoldAreNotDisabled)
{
    fs::path invalidUtf8 = copyFont("GlyphoraTest-Regular.ttf", "bad\xff.ttf");
    fs::path control = copyFont("GlyphoraTest-Regular.ttf", "tab\there.ttf");
    // Registering needs no configuration, so it works.
    EXPECT_THAT(registry->registerFonts({invalidUtf8, control}, Scope::persistent).succeeded,
                ElementsAre(invalidUtf8, control));
    for (const auto& link : symlinksIn(locations.persistentFolder))
        EXPECT_EQ(link.filename().string().find('\t'), std::string::npos);

    auto result = registry->setEnabled({invalidUtf8, control}, false);
    EXPECT_THAT(codes(result), ElementsAre(RegistryError::unsupportedPath, RegistryError::unsupportedPath));
    EXPECT_FALSE(fs::exists(locations.configFile));
    EXPECT_TRUE(fcOffers(invalidUtf8));
}

TEST_F(FontRegistryTest, OnlyOurOwnSymbolicLinksAreRemoved)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    registry->registerFonts({font}, Scope::persistent);
    fs::path linkPath = symlinksIn(locations.persistentFolder).at(0);
    registry->unregisterFonts({font}, Scope::persistent);

    // A real file where our link would go is neither removed nor replaced.
    fs::copy_file(font, linkPath);
    EXPECT_THAT(codes(registry->unregisterFonts({font}, Scope::persistent)),
                ElementsAre(RegistryError::notRegistered));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(linkPath)));
    EXPECT_THAT(codes(registry->registerFonts({font}, Scope::persistent)), ElementsAre(RegistryError::linkFailed));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(linkPath)));
    fs::remove(linkPath);

    // A link made by hand into our folder counts, and is ours to remove.
    fs::create_symlink(font, locations.persistentFolder / "by-hand.ttf");
    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_THAT(registry->unregisterFonts({font}, Scope::persistent).succeeded, ElementsAre(font));
    EXPECT_FALSE(fs::exists(fs::symlink_status(locations.persistentFolder / "by-hand.ttf")));
    EXPECT_TRUE(fs::exists(font));
}

TEST_F(FontRegistryTest, LinksAreNeverMadeThroughALinkInPlaceOfOurFolder)
{
    fs::path elsewhere = makeTempDir("elsewhere");
    fs::remove_all(locations.persistentFolder);
    fs::create_directories(locations.persistentFolder.parent_path());
    fs::create_directory_symlink(elsewhere, locations.persistentFolder);

    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    EXPECT_THAT(codes(registry->registerFonts({font}, Scope::persistent)), ElementsAre(RegistryError::linkFailed));
    EXPECT_THAT(entries(elsewhere), IsEmpty());
    fs::remove(locations.persistentFolder);
}

TEST_F(FontRegistryTest, ALinkWhoseFileIsGoneIsStillUnregistered)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf");
    registry->registerFonts({font}, Scope::persistent);
    fs::remove(font);
    EXPECT_EQ(registry->scopeOf(font), Scope::persistent);
    EXPECT_THAT(registry->unregisterFonts({font}, Scope::persistent).succeeded, ElementsAre(font));
    EXPECT_THAT(entries(locations.persistentFolder), IsEmpty());
}

TEST_F(FontRegistryTest, ListingsReportAnUnreadableConfigurationAsAFailure)
{
    fs::path font = copyFont("GlyphoraTest-Regular.ttf", {}, userFonts() / "mine");
    registry->refresh();
    const std::string garbage = "<fontconfig><selectfont><rejectfont>";
    writeFile(locations.configFile, garbage);

    auto expectFailure = [](const std::function<void()>& listing, const std::string& name) {
        try {
            listing();
            ADD_FAILURE() << name << " gave an answer";
        } catch (const Error<RegistryError>& error) {
            EXPECT_EQ(error.code, RegistryError::configUnreadable) << name;
        }
    };
    expectFailure([&] { registry->disabledFiles(); }, "disabledFiles");
    expectFailure([&] { registry->availableFaces(true); }, "availableFaces(true)");
    expectFailure([&] { registry->availableFiles(true); }, "availableFiles(true)");

    // Nothing is written over a record that cannot be read.
    EXPECT_THAT(codes(registry->setEnabled({font}, false)), ElementsAre(RegistryError::configUnreadable));
    EXPECT_THAT(codes(registry->registerFonts({copyFont("GlyphoraTestCFF-Regular.otf")}, Scope::session)),
                ElementsAre(RegistryError::configUnreadable));
    EXPECT_EQ(readFile(locations.configFile), garbage);

    // A folder in place of the file.
    fs::remove(locations.configFile);
    fs::create_directories(locations.configFile);
    expectFailure([&] { registry->disabledFiles(); }, "disabledFiles with a folder");
    fs::remove(locations.configFile);
}

TEST_F(FontRegistryTest, FacesOfWhatIsNotAFontAreAnError)
{
    fs::path text = makeTempDir("library") / "readme.otf";
    writeFile(text, "hello");
    struct Case {
        fs::path path;
        RegistryError expected;
    };
    for (const Case& c : {Case{text, RegistryError::notAFont},
                          Case{makeTempDir("library") / "missing.otf", RegistryError::fileNotFound}}) {
        try {
            registry->faces(c.path);
            ADD_FAILURE() << c.path;
        } catch (const Error<RegistryError>& error) {
            EXPECT_EQ(error.code, c.expected) << c.path;
        }
    }
}

} // namespace
} // namespace glyphora::testing
