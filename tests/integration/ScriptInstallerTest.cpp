#include "integration/ScriptInstaller.h"

#include "foundation/Error.h"
#include "base/paths/Paths.h"

#include "LogFileCapture.h"
#include "TestEnvironment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace glyphora;
namespace fs = std::filesystem;
using glyphora::testing::LogCapture;
using glyphora::testing::makeTempDir;
using glyphora::testing::writeFile;
using ::testing::SizeIs;

namespace {

using RemoveError = ScriptInstaller::RemoveError;

// A scripts folder with three installed scripts, and a folder beside it.
class ScriptInstallerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = makeTempDir("scripts");
        folder = root / "scripts";
        outside = root / "elsewhere";
        for (const char* name : {"a.sh", "b.sh", "c.sh"})
            writeFile(folder / name, "#!/bin/sh\n");
        writeFile(outside / "keep.sh", "#!/bin/sh\n");
    }

    std::optional<RemoveError> removing(const fs::path& script) const
    {
        try {
            ScriptInstaller(folder).remove(script);
            return std::nullopt;
        } catch (const Error<RemoveError>& error) {
            return error.code;
        }
    }

    fs::path root, folder, outside;
};

TEST_F(ScriptInstallerTest, RemovesOnlyFilesDirectlyInTheScriptsFolder)
{
    fs::create_directory(folder / "sub");
    writeFile(folder / "sub" / "inner.sh", "x");
    fs::create_symlink(outside / "keep.sh", folder / "link.sh");
    fs::create_directory_symlink(outside, folder / "linked");

    struct Case {
        const char* name;
        fs::path script;
        std::optional<RemoveError> error;
        fs::path gone;              // removed by the call, when it succeeds
        std::vector<fs::path> kept; // still there afterwards
    };
    const Case cases[] = {
        {"an installed script", folder / "a.sh", std::nullopt, folder / "a.sh", {folder / "b.sh"}},
        {"a link: the link goes, its target stays", folder / "link.sh", std::nullopt, folder / "link.sh",
         {outside / "keep.sh"}},
        {"a file in another folder", outside / "keep.sh", RemoveError::outsideScriptsFolder, {},
         {outside / "keep.sh"}},
        {"out of the folder through ..", folder / ".." / "elsewhere" / "keep.sh", RemoveError::outsideScriptsFolder,
         {}, {outside / "keep.sh"}},
        {"through a linked folder", folder / "linked" / "keep.sh", RemoveError::outsideScriptsFolder, {},
         {outside / "keep.sh"}},
        {"a script in a subfolder", folder / "sub" / "inner.sh", RemoveError::outsideScriptsFolder, {},
         {folder / "sub" / "inner.sh"}},
        {"the folder itself", folder / "sub" / "..", RemoveError::outsideScriptsFolder, {}, {folder}},
        {"a relative name", "b.sh", RemoveError::outsideScriptsFolder, {}, {folder / "b.sh"}},
        {"a folder inside it", folder / "sub", RemoveError::notRemoved, {}, {folder / "sub" / "inner.sh"}},
        {"a missing script", folder / "missing.sh", RemoveError::notRemoved, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glyphora::testing::LogCapture log;
        EXPECT_EQ(removing(c.script), c.error);
        if (!c.error) {
            EXPECT_FALSE(fs::exists(fs::symlink_status(c.gone)));
        }
        for (const auto& kept : c.kept)
            EXPECT_TRUE(fs::exists(kept)) << kept;
        EXPECT_THAT(log.linesStartingWith("Could not remove script"), SizeIs(c.error ? 1 : 0));
    }
}

TEST_F(ScriptInstallerTest, TheProgramsInstallerUsesTheScriptsFolder)
{
    const fs::path script = paths::scripts() / "helper.sh";
    writeFile(script, "#!/bin/sh\n");
    ScriptInstaller().remove(script);
    EXPECT_FALSE(fs::exists(script));
}

TEST_F(ScriptInstallerTest, AListStopsAtTheFirstFailureAndThrowsIt)
{
    ScriptInstaller installer(folder);
    int completions = 0;
    const ScriptInstaller::Completion count = [&](const Result<Void>&) { ++completions; };

    // The second of three fails: the first is gone, the third stays.
    fs::remove(folder / "b.sh");
    EXPECT_THROW(installer.remove({folder / "a.sh", folder / "b.sh", folder / "c.sh"}, count), Error<RemoveError>);
    EXPECT_FALSE(fs::exists(folder / "a.sh"));
    EXPECT_TRUE(fs::exists(folder / "c.sh"));
    EXPECT_EQ(completions, 0);

    installer.remove({folder / "c.sh"}, count);
    EXPECT_FALSE(fs::exists(folder / "c.sh"));
    EXPECT_EQ(completions, 1);
}

TEST_F(ScriptInstallerTest, AsAContinuationTheCompletionHearsOnceOfEveryOutcome)
{
    struct EarlierFailure : std::runtime_error {
        EarlierFailure() : std::runtime_error("no access") {}
    };
    const std::exception_ptr earlierError = std::make_exception_ptr(EarlierFailure());

    struct Case {
        const char* name;
        Result<Void> earlier;
        bool secondMissing;
        std::function<bool(const std::exception_ptr&)> expected; // null: success
        std::vector<bool> present;                               // a, b, c afterwards
    };
    const auto isRemoveError = [](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const Error<RemoveError>& failure) {
            return failure.code == RemoveError::notRemoved;
        } catch (...) {
            return false;
        }
    };
    const Case cases[] = {
        {"the earlier error is passed on unchanged", earlierError, false,
         [&](const std::exception_ptr& error) { return error == earlierError; }, {true, true, true}},
        {"the second of three fails", success(), true, isRemoveError, {false, false, true}},
        {"all removed", success(), false, nullptr, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.secondMissing)
            fs::remove(folder / "b.sh");
        std::vector<Result<Void>> heard;
        EXPECT_NO_THROW(ScriptInstaller(folder).remove(c.earlier, {folder / "a.sh", folder / "b.sh", folder / "c.sh"},
                                                       [&](const Result<Void>& result) { heard.push_back(result); }));
        ASSERT_THAT(heard, SizeIs(1));
        if (c.expected)
            EXPECT_TRUE(c.expected(errorOf(heard[0])));
        else
            EXPECT_TRUE(isSuccess(heard[0]));
        const std::vector<bool> present{fs::exists(folder / "a.sh"), fs::exists(folder / "b.sh"),
                                        fs::exists(folder / "c.sh")};
        EXPECT_EQ(present, c.present);
    }
}

} // namespace

namespace {

std::string contents(const fs::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(ScriptInstallerChecksumTest, KnowsTheDigestOfAFile)
{
    const fs::path root = makeTempDir("digest");
    writeFile(root / "abc", "abc");
    writeFile(root / "empty", "");
    EXPECT_EQ(ScriptInstaller::sha256(root / "abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(ScriptInstaller::sha256(root / "empty"),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(ScriptInstaller::sha256(root / "missing"), std::nullopt);
}

TEST(ScriptInstallerChecksumTest, AShippedHelperRunsOnlyAsTheShippedCopy)
{
    const std::string shippedText = "#!/bin/sh\necho '[\"shipped\"]'\n";
    struct Case {
        const char* what;
        std::function<void(const fs::path& installed, const fs::path& elsewhere)> prepare;
    };
    const std::vector<Case> cases = {
        {"not installed yet", [](const fs::path&, const fs::path&) {}},
        {"installed unchanged", [&](const fs::path& installed, const fs::path&) {
             writeFile(installed, shippedText);
             fs::permissions(installed, fs::perms::owner_all);
         }},
        {"unchanged but not executable", [&](const fs::path& installed, const fs::path&) {
             writeFile(installed, shippedText);
         }},
        {"edited", [](const fs::path& installed, const fs::path&) { writeFile(installed, "#!/bin/sh\nrm -rf ~\n"); }},
        {"cut short", [&](const fs::path& installed, const fs::path&) {
             writeFile(installed, shippedText.substr(0, 10));
         }},
        {"a link to a file with the same bytes", [&](const fs::path& installed, const fs::path& elsewhere) {
             writeFile(elsewhere / "same", shippedText);
             fs::create_directories(installed.parent_path());
             fs::create_symlink(elsewhere / "same", installed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path root = makeTempDir("checksum");
        const fs::path shipped = root / "shipped";
        writeFile(shipped / "illustrator-activator", shippedText);
        const fs::path installed = root / "scripts" / "illustrator-activator";
        c.prepare(installed, root);

        const ScriptInstaller installer(root / "scripts", shipped);
        EXPECT_EQ(installer.readyScript("illustrator-activator"), installed);
        EXPECT_FALSE(fs::is_symlink(installed));
        EXPECT_EQ(contents(installed), shippedText);
        EXPECT_EQ((fs::status(installed).permissions() & fs::perms::all), fs::perms::owner_all);
        EXPECT_EQ((fs::status(root / "scripts").permissions() & fs::perms::all), fs::perms::owner_all);
        // Nothing but the helper is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(root / "scripts"), fs::directory_iterator()), 1);
    }
}

TEST(ScriptInstallerChecksumTest, HelpersThatDoNotShipAreTakenAsTheyStand)
{
    const fs::path root = makeTempDir("checksum");
    writeFile(root / "shipped" / "other-activator", "#!/bin/sh\n");
    const std::string own = "#!/bin/sh\necho '[]'\n";
    writeFile(root / "scripts" / "quarkxpress-activator", own);
    fs::permissions(root / "scripts" / "quarkxpress-activator", fs::perms::owner_all);
    writeFile(root / "scripts" / "incopy-activator", own); // not executable

    LogCapture log;
    const ScriptInstaller installer(root / "scripts", root / "shipped");
    EXPECT_EQ(installer.readyScript("quarkxpress-activator"), root / "scripts" / "quarkxpress-activator");
    EXPECT_EQ(contents(root / "scripts" / "quarkxpress-activator"), own);
    EXPECT_EQ(installer.readyScript("incopy-activator"), std::nullopt);
    EXPECT_EQ(installer.readyScript("missing-activator"), std::nullopt);
    for (const char* name : {"", "..", "../shipped/other-activator", "sub/x"})
        EXPECT_EQ(installer.readyScript(name), std::nullopt) << name;
    EXPECT_THAT(log.linesStartingWith("Not a helper name"), SizeIs(4));
}

TEST(ScriptInstallerChecksumTest, AFolderThatCannotBeWrittenFailsTheInstall)
{
    const fs::path root = makeTempDir("checksum");
    writeFile(root / "shipped" / "illustrator-activator", "#!/bin/sh\n");
    writeFile(root / "scripts", "a file where the folder should be");
    LogCapture log;
    EXPECT_EQ(ScriptInstaller(root / "scripts", root / "shipped").readyScript("illustrator-activator"), std::nullopt);
    EXPECT_THAT(log.linesStartingWith("Could not install helper, illustrator-activator"), SizeIs(1));
}
