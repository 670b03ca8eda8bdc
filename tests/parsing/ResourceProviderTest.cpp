// Reading reference data files from a resources folder: a file that is
// missing, empty, not compressed or cut inside its value gives no value, and
// the missing-resource error shows each step of the path with its access.

#include "foundation/FileSystemHelpers.h"
#include "parsing/DataCompression.h"
#include "parsing/MainBundleResourceProvider.h"
#include "parsing/ResourceProvider.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace glyphora {
namespace {

namespace fs = std::filesystem;
using Bytes = Parser::Bytes;
using DataFile = DataReaderTypes::DataFile;
using Packers = ReferenceDataPackers;

// Resources in a folder of the test's own.
class FolderURLProvider : public ResourceURLProviding {
public:
    explicit FolderURLProvider(fs::path root) : root_(std::move(root)) {}
    fs::path url(const std::string& resource, const std::optional<std::string>& extension,
                 const std::optional<std::string>& subdirectory) const override
    {
        fs::path path = root_ / subdirectory.value_or("") / (extension ? resource + "." + *extension : resource);
        if (!fs::exists(path))
            raise(MainBundleResourceProvider::ResourceError::couldNotGetResource, path.string());
        return path;
    }

private:
    fs::path root_;
};

std::string asString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

Bytes zstdStream(const Bytes& payload)
{
    return DataCompression::compress(DataCompression::Algorithm::zstd, DataCompression::pageSize, payload);
}

const Bytes basicLatinBlock {0x01, 0x00, 0, 0, 0, 0, 0x7F, 0, 0, 0, 11, 'B', 'a', 's', 'i', 'c', ' ', 'L', 'a', 't', 'i', 'n'};

class ResourceProviderFiles : public ::testing::Test {
protected:
    void SetUp() override { root = testing::makeTempDir("resources"); }

    void write(const std::string& name, const Bytes& bytes)
    {
        testing::writeFile(root / "bin" / (name + ".bin"), asString(bytes));
    }

    std::optional<std::vector<DataReaderTypes::Block>> blocks() const
    {
        return provider().get(DataFile::blocks, Packers::Blocks {});
    }

    ResourceProvider provider() const { return ResourceProvider(std::make_shared<FolderURLProvider>(root)); }

    fs::path root;
};

TEST_F(ResourceProviderFiles, ReadsACompressedFileFromTheBinFolder)
{
    write("blocks", zstdStream(basicLatinBlock));
    auto value = blocks();
    ASSERT_TRUE(value);
    ASSERT_EQ(value->size(), 1u);
    EXPECT_EQ(value->front().name, "Basic Latin");
    EXPECT_EQ(value->front().range.upperBound(), 0x7Fu);
}

TEST_F(ResourceProviderFiles, IgnoresBytesAfterACountedArray)
{
    Bytes payload = basicLatinBlock;
    payload.insert(payload.end(), {1, 2, 3, 4, 5});
    write("blocks", zstdStream(payload));
    auto value = blocks();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->size(), 1u);
}

struct BadFileCase {
    const char* name;
    std::optional<Bytes> contents; // none: no file at all
};

class ResourceProviderBadFiles : public ResourceProviderFiles, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(ResourceProviderBadFiles, GiveNoValue)
{
    if (GetParam().contents)
        write("blocks", *GetParam().contents);
    EXPECT_EQ(blocks(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(ResourceProvider, ResourceProviderBadFiles, ::testing::Values(
    BadFileCase {"missing", std::nullopt},
    BadFileCase {"empty", Bytes {}},
    BadFileCase {"uncompressed", basicLatinBlock},
    BadFileCase {"cutInsideTheStream", [] { Bytes s = zstdStream(basicLatinBlock); s.pop_back(); return s; }()},
    BadFileCase {"countBeyondTheData", zstdStream(Bytes {0x05, 0x00, 0, 0, 0, 0})},
    BadFileCase {"stringPastTheEnd", zstdStream(Bytes {0x01, 0x00, 0, 0, 0, 0, 0x7F, 0, 0, 0, 11, 'B', 'a'})},
    BadFileCase {"emptyPayload", zstdStream(Bytes {})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResourceProviderFiles, AFolderInPlaceOfTheFileGivesNoValue)
{
    fs::create_directories(root / "bin" / "blocks.bin");
    EXPECT_EQ(blocks(), std::nullopt);
}

TEST_F(ResourceProviderFiles, AFailedFileIsTriedAgainOnTheNextCall)
{
    EXPECT_EQ(blocks(), std::nullopt);
    write("blocks", zstdStream(basicLatinBlock));
    EXPECT_TRUE(blocks());
}

TEST_F(ResourceProviderFiles, ContentsThrowWhatWentWrong)
{
    write("blocks", Bytes {'n', 'o', 't', ' ', 'z', 's', 't', 'd'});
    EXPECT_THROW(provider().contents(DataFile::blocks), Error<DataCompression::CompressionError>);
    EXPECT_THROW(provider().contents(DataFile::charNames), Error<MainBundleResourceProvider::ResourceError>);
}

TEST_F(ResourceProviderFiles, ThreadsReadingOneFileAtOnceGetEqualValues)
{
    // A file large enough to take several pages.
    Bytes payload {0x00, 0x00};
    for (std::uint32_t cp = 0; cp < 20000; ++cp) {
        payload.insert(payload.end(), {std::uint8_t(cp), std::uint8_t(cp >> 8), 0, 0, 6, 'N', 'A', 'M', 'E', '-', 'X'});
    }
    write("chars", zstdStream(payload));
    const ResourceProvider shared = provider();
    std::vector<std::optional<DataReaderTypes::CharNames>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&shared, &result] { result = shared.get(DataFile::charNames, Packers::CharNames {}); });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(results[0]);
    EXPECT_EQ(results[0]->names.size(), 20000u);
    for (const auto& result : results)
        EXPECT_EQ(result, results[0]);
}

// ---- the program's resources folder -------------------------------------

class ResourcesFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* value = std::getenv("GLYPHORA_RESOURCES"))
            saved = value;
        root = testing::makeTempDir("bundle");
        setenv("GLYPHORA_RESOURCES", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (saved)
            setenv("GLYPHORA_RESOURCES", saved->c_str(), 1);
        else
            unsetenv("GLYPHORA_RESOURCES");
    }

    std::optional<std::string> saved;
    fs::path root;
};

TEST_F(ResourcesFolder, FindsAResourceInItsSubfolder)
{
    testing::writeFile(root / "bin/chars.bin", "x");
    EXPECT_EQ(MainBundleResourceProvider().url("chars", "bin", "bin"), root / "bin/chars.bin");
}

TEST_F(ResourcesFolder, AMissingResourceNamesEachStepWithItsAccess)
{
    fs::create_directories(root / "bin");
    fs::permissions(root / "bin", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    try {
        MainBundleResourceProvider().url("chars", "bin", "bin");
        FAIL() << "no error for a missing resource";
    } catch (const Error<MainBundleResourceProvider::ResourceError>& error) {
        EXPECT_EQ(error.code, MainBundleResourceProvider::ResourceError::couldNotGetResource);
        const std::string rootStep = "/" + root.string() + " [" + permissionInfo(root) + "]";
        EXPECT_EQ(error.message(), rootStep + "/bin [" + permissionInfo(root / "bin") + "]/chars.bin [?]");
        EXPECT_NE(error.message().find("/bin [RW- 750]"), std::string::npos);
    }
}

TEST_F(ResourcesFolder, WithoutExtensionOrSubfolderTheStepsAreEmptyAndBare)
{
    try {
        MainBundleResourceProvider().url("readme", std::nullopt, std::nullopt);
        FAIL() << "no error for a missing resource";
    } catch (const Error<MainBundleResourceProvider::ResourceError>& error) {
        const std::string rootStep = "/" + root.string() + " [" + permissionInfo(root) + "]";
        EXPECT_EQ(error.message(), rootStep + "/ [" + permissionInfo(root) + "]/readme [?]");
    }
}

TEST_F(ResourcesFolder, TheProgramsProviderReadsFromIt)
{
    testing::writeFile(root / "bin/blocks.bin", asString(zstdStream(basicLatinBlock)));
    ResourceProvider provider(std::make_shared<MainBundleResourceProvider>());
    auto value = provider.get(DataFile::blocks, Packers::Blocks {});
    ASSERT_TRUE(value);
    EXPECT_EQ(value->at(0).name, "Basic Latin");
    EXPECT_EQ(provider.get(DataFile::collation, Packers::Collation {}), std::nullopt);
}

} // namespace
} // namespace glyphora
