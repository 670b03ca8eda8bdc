#include "remote/FamilyPackage.h"

#include "ZipFixture.h"
#include "foundation/Error.h"
#include "parsing/FontTrait.h"
#include "remote/RemoteDownloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace glyphora {
namespace {

using testing::listTree;
using testing::readWholeFile;
using testing::writeWholeFile;
using testing::writeZip;
using testing::ZipEntrySpec;
using Format = GoogleSourceState::ItemFormat;
using DownloadError = RemoteDownloader::DownloadError;

GoogleAPI::Family packageFamily(bool isVariable)
{
    GoogleAPI::Family family;
    family.name = "Alpha Sans";
    family.category = "sans-serif";
    family.version = "v1";
    family.isVariable = isVariable;
    return family;
}

// A sync folder with the family's old folder in it, and a file beside the sync folder.
class FamilyPackageFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("family-package-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(root);
        syncFolder = root / "sync";
        target = syncFolder / "alpha-sans";
        std::filesystem::create_directories(target);
        writeWholeFile(target / "old.ttf", "old font");
        writeWholeFile(root / "outside.txt", "keep me");
        archive = root / "package.zip";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // The old folder unchanged, nothing new beside it or above the sync folder.
    void expectUntouched(const std::string& label)
    {
        EXPECT_EQ(listTree(syncFolder), (std::vector<std::string>{"alpha-sans/", "alpha-sans/old.ttf"})) << label;
        EXPECT_EQ(readWholeFile(target / "old.ttf"), "old font") << label;
        EXPECT_EQ(listTree(root), (std::vector<std::string>{"outside.txt", "package.zip", "sync/", "sync/alpha-sans/",
                                                            "sync/alpha-sans/old.ttf"}))
            << label;
    }

    std::filesystem::path root, syncFolder, target, archive;
};

DownloadError downloadErrorOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const Error<DownloadError>& error) {
        return error.code;
    }
    ADD_FAILURE() << "no DownloadError thrown";
    return DownloadError::requestError;
}

TEST_F(FamilyPackageFixture, SelectsEntriesByPreferredFormatAndReplacesTheOldFolder)
{
    const std::vector<ZipEntrySpec> variablePackage = {
        {"AlphaSans[wght].ttf", "variable"},
        {"OFL.txt", "licence"},
        {"static/", ""},
        {"static/AlphaSans-Regular.ttf", "regular"},
        {"static/AlphaSans-Bold.ttf", "bold"},
    };
    const std::vector<ZipEntrySpec> staticPackage = {
        {"AlphaSans-Regular.ttf", "regular"},
        {"OFL.txt", "licence"},
    };
    struct Case {
        const char* label;
        const std::vector<ZipEntrySpec>* entries;
        bool isVariable;
        Format preferred;
        Format kept;
        std::vector<std::string> tree;
    };
    const Case cases[] = {
        {"static of variable", &variablePackage, true, Format::static_, Format::static_,
         {"OFL.txt", "static/", "static/AlphaSans-Bold.ttf", "static/AlphaSans-Regular.ttf"}},
        {"variable of variable", &variablePackage, true, Format::variable, Format::variable,
         {"AlphaSans[wght].ttf", "OFL.txt"}},
        {"full of variable", &variablePackage, true, Format::full, Format::full,
         {"AlphaSans[wght].ttf", "OFL.txt", "static/", "static/AlphaSans-Bold.ttf", "static/AlphaSans-Regular.ttf"}},
        {"variable asked, no static folder", &staticPackage, true, Format::variable, Format::static_,
         {"AlphaSans-Regular.ttf", "OFL.txt"}},
        {"full asked, no static folder", &staticPackage, false, Format::full, Format::static_,
         {"AlphaSans-Regular.ttf", "OFL.txt"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(target);
        std::filesystem::create_directories(target);
        writeWholeFile(target / "old.ttf", "old font");
        writeZip(archive, *c.entries);
        EXPECT_EQ(FamilyPackage::install(archive, target, c.preferred, packageFamily(c.isVariable)), c.kept)
            << c.label;
        EXPECT_EQ(listTree(target), c.tree) << c.label;
        // Only the family's folder: no staging folder is left beside it.
        EXPECT_EQ(listTree(syncFolder).front(), "alpha-sans/") << c.label;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(syncFolder), {}), 1) << c.label;
    }
    EXPECT_EQ(readWholeFile(target / "AlphaSans-Regular.ttf"), "regular");
}

TEST_F(FamilyPackageFixture, HostileOrBrokenPackagesWriteNothingAndKeepTheOldFolder)
{
    const auto limited = [](std::uint64_t entries, std::uint64_t bytes) {
        FamilyPackage::Limits limits;
        limits.maxEntries = entries;
        limits.maxTotalBytes = bytes;
        return limits;
    };
    const std::string zeros(2 << 20, '\0');
    struct Case {
        const char* label;
        std::vector<ZipEntrySpec> entries;
        FamilyPackage::Limits limits;
    };
    const FamilyPackage::Limits defaults;
    const Case cases[] = {
        {"parent escape", {{"good.ttf", "g"}, {"../x.ttf", "evil"}}, defaults},
        {"absolute path", {{"/abs.ttf", "evil"}}, defaults},
        {"escape through a folder", {{"a/../../b.ttf", "evil"}}, defaults},
        {"empty component", {{"a//b.ttf", "evil"}}, defaults},
        {"backslash", {{"..\\x.ttf", "evil"}}, defaults},
        {"control character", {{"a\x01.ttf", "evil"}}, defaults},
        {"dot component", {{"./a.ttf", "evil"}}, defaults},
        {"link entry", {{"link.ttf", "../outside.txt", S_IFLNK}}, defaults},
        {"device entry", {{"dev.ttf", "", S_IFCHR}}, defaults},
        {"bomb over the byte cap", {{"big.ttf", zeros}}, limited(10'000, 1 << 20)},
        {"over the entry cap", {{"a.ttf", "a"}, {"b.ttf", "b"}, {"c.ttf", "c"}}, limited(2, defaults.maxTotalBytes)},
        // 8 MiB of zeros deflate to a few KiB: far past any font's ratio.
        {"inflation ratio", {{"bomb.ttf", std::string(8 << 20, '\0')}}, defaults},
        {"only folders", {{"static/", ""}}, defaults},
        {"over the sync's total", {{"a.ttf", std::string(64, 'a')}}, [] {
             FamilyPackage::Limits limits;
             limits.maxSyncBytes = 100;
             limits.syncBytes = std::make_shared<std::atomic<std::uint64_t>>(50);
             return limits;
         }()},
    };
    for (const Case& c : cases) {
        writeZip(archive, c.entries);
        EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::install(archive, target, Format::full, packageFamily(false), c.limits); }),
                  DownloadError::failedExtracting)
            << c.label;
        expectUntouched(c.label);
        EXPECT_FALSE(std::filesystem::exists(root / "x.ttf")) << c.label;
        EXPECT_FALSE(std::filesystem::exists("/abs.ttf")) << c.label;
        EXPECT_EQ(readWholeFile(root / "outside.txt"), "keep me") << c.label;
    }
    // A package without entries (only the end of its directory, as libzip
    // writes none) once replaced the family with an empty folder.
    writeWholeFile(archive, std::string("PK\x05\x06", 4) + std::string(18, '\0'));
    EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::install(archive, target, Format::full, packageFamily(false)); }),
              DownloadError::failedExtracting);
    expectUntouched("empty package");
}

// A killed unpack leaves its hidden staging folder; the next sync (and the
// next install of that family) removes such folders, and nothing else.
TEST_F(FamilyPackageFixture, StagingFoldersOfKilledUnpacksAreRemoved)
{
    const auto stale = syncFolder / ".alpha-sans.partial-Ab3dEf";
    const auto otherStale = syncFolder / ".beta.partial-x1y2z3";
    std::filesystem::create_directories(stale / "static");
    writeWholeFile(stale / "static" / "half.ttf", "half");
    std::filesystem::create_directories(otherStale);
    // Not staging folders: a hidden folder of another name, a link named
    // like one (its target stays), a file named like one.
    std::filesystem::create_directories(syncFolder / ".hidden");
    std::filesystem::create_directory_symlink(root, syncFolder / ".gamma.partial-aaaaaa");
    writeWholeFile(syncFolder / ".delta.partial-bbbbbb", "file");

    writeZip(archive, {{"AlphaSans-Regular.ttf", "regular"}});
    FamilyPackage::install(archive, target, Format::full, packageFamily(false));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(otherStale)) << "another family's staging folder waits for the sync";

    EXPECT_EQ(FamilyPackage::removeStagingFolders(syncFolder), 1u);
    EXPECT_FALSE(std::filesystem::exists(otherStale));
    EXPECT_TRUE(std::filesystem::exists(syncFolder / ".hidden"));
    EXPECT_TRUE(std::filesystem::is_symlink(syncFolder / ".gamma.partial-aaaaaa"));
    EXPECT_TRUE(std::filesystem::exists(syncFolder / ".delta.partial-bbbbbb"));
    EXPECT_EQ(readWholeFile(root / "outside.txt"), "keep me");
    EXPECT_EQ(readWholeFile(target / "AlphaSans-Regular.ttf"), "regular");
}

TEST_F(FamilyPackageFixture, ACorruptArchiveIsUnreadableAndKeepsTheOldFolder)
{
    writeWholeFile(archive, "PK\x03\x04 this is not really a zip archive at all");
    EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::install(archive, target, Format::static_, packageFamily(false)); }),
              DownloadError::couldNotReadArchive);
    expectUntouched("corrupt");
}

std::uint32_t crc32Of(std::string_view bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Replaces every occurrence of `from` in the archive's bytes (the local header
// and the central directory both record an entry's CRC-32).
void replaceAll(std::string& bytes, const std::string& from, const std::string& to)
{
    for (auto at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
}

std::string littleEndian(std::uint32_t value)
{
    return {char(value & 0xff), char((value >> 8) & 0xff), char((value >> 16) & 0xff), char(value >> 24)};
}

TEST_F(FamilyPackageFixture, ACrcMismatchFailsTheFamily)
{
    // Long enough to deflate, so that the deflated case really is deflated.
    const std::string content = "UNIQUE-FONT-BYTES-0123456789" + std::string(400, 'x');
    const std::string crc = littleEndian(crc32Of(content));
    const std::string wrongCrc = littleEndian(crc32Of(content) ^ 1u);
    struct Case {
        const char* label;
        bool stored;
        std::string from, to;
    };
    const Case cases[] = {
        {"stored entry with a changed byte", true, content, "X" + content.substr(1)},
        {"stored entry with a changed checksum", true, crc, wrongCrc},
        {"deflated entry with a changed checksum", false, crc, wrongCrc},
    };
    for (const Case& c : cases) {
        writeZip(archive, {{"OFL.txt", "licence"}, {"a.ttf", content, S_IFREG, c.stored}});
        std::string bytes = readWholeFile(archive);
        ASSERT_NE(bytes.find(c.from), std::string::npos) << c.label;
        replaceAll(bytes, c.from, c.to);
        writeWholeFile(archive, bytes);
        EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::install(archive, target, Format::static_, packageFamily(false)); }),
                  DownloadError::failedExtracting)
            << c.label;
        expectUntouched(c.label);
    }
}

// Entries many read buffers long, of bytes that barely compress, come out byte
// for byte whether they were stored or deflated.
TEST_F(FamilyPackageFixture, LargeEntriesComeOutByteForByte)
{
    std::string noisy(300'000, '\0');
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < noisy.size(); ++i) {
        state = state * 1103515245u + 12345u;
        noisy[i] = i % 64 < 40 ? char(state >> 24) : char(i & 0x3f);
    }
    writeZip(archive, {{"Stored.ttf", noisy, S_IFREG, true},
                       {"Deflated.ttf", noisy},
                       {"static/Empty.ttf", ""}});
    EXPECT_EQ(FamilyPackage::install(archive, target, Format::full, packageFamily(true)), Format::full);
    EXPECT_EQ(listTree(target), (std::vector<std::string>{"Deflated.ttf", "Stored.ttf", "static/", "static/Empty.ttf"}));
    EXPECT_EQ(readWholeFile(target / "Stored.ttf"), noisy);
    EXPECT_EQ(readWholeFile(target / "Deflated.ttf"), noisy);
    EXPECT_EQ(std::filesystem::file_size(target / "static/Empty.ttf"), 0u);
}

// Unpacking shares its buffers between packages: families unpacked at once on
// many threads, of different sizes, each come out whole, also while a finished
// sync lets the buffers go.
TEST_F(FamilyPackageFixture, FamiliesUnpackedAtOnceOnManyThreadsComeOutWhole)
{
    constexpr int families = 8;
    std::vector<std::string> contents;
    for (int i = 0; i < families; ++i) {
        std::string content((i + 1) * 40'000, '\0');
        std::uint32_t state = 77u + std::uint32_t(i);
        for (std::size_t at = 0; at < content.size(); ++at) {
            state = state * 1103515245u + 12345u;
            content[at] = at % 3 ? char(state >> 24) : char('a' + i);
        }
        writeZip(root / ("family-" + std::to_string(i) + ".zip"), {{"Font.ttf", content}, {"OFL.txt", "licence"}});
        contents.push_back(std::move(content));
    }
    for (int round = 0; round < 3; ++round) {
        std::vector<std::thread> threads;
        std::atomic<int> failures{0};
        for (int i = 0; i < families; ++i)
            threads.emplace_back([&, i] {
                try {
                    FamilyPackage::install(root / ("family-" + std::to_string(i) + ".zip"),
                                           syncFolder / ("family-" + std::to_string(i)), Format::static_,
                                           packageFamily(false));
                } catch (...) {
                    ++failures;
                }
                if (i % 3 == 0)
                    FamilyPackage::releaseBuffers();
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(failures.load(), 0) << "round " << round;
        for (int i = 0; i < families; ++i)
            EXPECT_EQ(readWholeFile(syncFolder / ("family-" + std::to_string(i)) / "Font.ttf"), contents[std::size_t(i)])
                << "round " << round << ", family " << i;
    }
}

// A family of many files, each large enough that the package unpacks its
// entries side by side, some in nested folders and one stored.
std::vector<ZipEntrySpec> manyEntryFamily()
{
    std::vector<ZipEntrySpec> entries;
    for (int i = 0; i < 14; ++i) {
        std::string content(std::size_t(280'000 + i * 9'000), '\0');
        std::uint32_t state = 901u + std::uint32_t(i);
        for (std::size_t at = 0; at < content.size(); ++at) {
            state = state * 1103515245u + 12345u;
            content[at] = at % 64 < 40 ? char(state >> 24) : char('A' + i);
        }
        const std::string name = (i % 4 == 3 ? "static/italic/" : i % 4 == 2 ? "static/" : "") + std::string("Font-") +
                                 std::to_string(i) + ".ttf";
        entries.push_back({name, std::move(content), S_IFREG, i == 5});
    }
    entries.push_back({"OFL.txt", "licence"});
    return entries;
}

TEST_F(FamilyPackageFixture, ManyEntriesComeOutByteForByte)
{
    const std::vector<ZipEntrySpec> entries = manyEntryFamily();
    writeZip(archive, entries);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FamilyPackage::install(archive, target, Format::full, packageFamily(true)), Format::full);
        std::vector<std::string> expected{"static/", "static/italic/"};
        for (const ZipEntrySpec& entry : entries) {
            expected.push_back(entry.name);
            // Compared as a whole: a mismatch names the entry rather than printing megabytes.
            EXPECT_TRUE(readWholeFile(target / entry.name) == entry.content) << entry.name << ", round " << round;
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listTree(target), expected) << "round " << round;
        // Nothing but the family's folder is left in the sync folder.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(syncFolder), {}), 1);
    }
}

TEST_F(FamilyPackageFixture, OneBrokenEntryAmongManyFailsTheWholeFamilyAndLeavesNothing)
{
    const std::vector<ZipEntrySpec> entries = manyEntryFamily();
    struct Case {
        const char* label;
        std::size_t broken;  // which entry
        bool changeContent;  // a changed byte in a stored entry, else a changed checksum
    };
    const Case cases[] = {
        {"first deflated entry with a changed checksum", 0, false},
        {"deflated entry in a nested folder with a changed checksum", 11, false},
        {"last font with a changed checksum", 13, false},
        {"stored entry with a changed byte", 5, true},
    };
    writeZip(archive, entries);
    const std::string whole = readWholeFile(archive);
    for (const Case& c : cases) {
        std::string bytes = whole;
        const std::string& content = entries[c.broken].content;
        if (c.changeContent) {
            const std::string slice = content.substr(1000, 64);
            ASSERT_NE(bytes.find(slice), std::string::npos) << c.label;
            std::string changed = slice;
            changed[0] = char(changed[0] ^ 0x55);
            replaceAll(bytes, slice, changed);
        } else {
            const std::string crc = littleEndian(crc32Of(content));
            ASSERT_NE(bytes.find(crc), std::string::npos) << c.label;
            replaceAll(bytes, crc, littleEndian(crc32Of(content) ^ 0x80u));
        }
        writeWholeFile(archive, bytes);
        EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::install(archive, target, Format::full, packageFamily(true)); }),
                  DownloadError::failedExtracting)
            << c.label;
        expectUntouched(c.label);
    }
}

TEST_F(FamilyPackageFixture, AFamilyFolderThatIsALinkIsReplacedWithoutTouchingItsTarget)
{
    const auto elsewhere = root / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    writeWholeFile(elsewhere / "precious.ttf", "precious");
    std::filesystem::remove_all(target);
    std::filesystem::create_directory_symlink(elsewhere, target);
    writeZip(archive, {{"new.ttf", "new"}});
    FamilyPackage::install(archive, target, Format::static_, packageFamily(false));
    EXPECT_FALSE(std::filesystem::is_symlink(target));
    EXPECT_EQ(listTree(target), std::vector<std::string>{"new.ttf"});
    EXPECT_EQ(readWholeFile(elsewhere / "precious.ttf"), "precious");
}

TEST(FamilyPackageNames, FolderAndFileNamesFollowTheSubstitutionRule)
{
    EXPECT_EQ(FamilyPackage::subfolderName("Alpha Beta: Two"), "alpha-beta--two");
    EXPECT_EQ(FamilyPackage::subfolderName("A/B*C<D>E?F%G|H\"I\\J"), "a-b-c-d-e-f-g-h-i-j");
    EXPECT_EQ(FamilyPackage::subfolderName("ÉCOLE"), "école");

    struct Case {
        std::string name;
        bool safe;
    };
    for (const Case& c : {Case{"alpha", true}, Case{"", false}, Case{".", false}, Case{"..", false},
                          Case{".hidden", false}, Case{"a\x01", false}, Case{"a\x7f", false}, Case{"a/b", false}})
        EXPECT_EQ(FamilyPackage::isSafeComponent(c.name), c.safe) << c.name;

    GoogleAPI::Family family;
    family.name = "Alpha Sans";
    family.files = {{"regular", "https://cdn.example/a/AlphaSans-Regular.ttf"},
                    {"700italic", "https://cdn.example/a/bold?x=1.otf"}};
    EXPECT_EQ(FamilyPackage::fileTargets(family),
              (std::map<std::string, std::string>{
                  {"alpha-sans-regular.ttf", "https://cdn.example/a/AlphaSans-Regular.ttf"},
                  {"alpha-sans-700italic.ttf", "https://cdn.example/a/bold?x=1.otf"}}));

    for (const std::string hostile : {"..", ".", "", ".hidden"}) {
        GoogleAPI::Family bad = family;
        bad.name = hostile;
        EXPECT_EQ(downloadErrorOf([&] { FamilyPackage::fileTargets(bad); }), DownloadError::failedExtracting)
            << hostile;
    }
}

TEST(FamilyPackageNames, InstallRefusesAnUnsafeFolderName)
{
    const auto folder = std::filesystem::temp_directory_path() / "family-package-unsafe";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(downloadErrorOf([&] {
                  FamilyPackage::install(folder / "p.zip", folder / "..", Format::static_, packageFamily(false));
              }),
              DownloadError::failedExtracting);
    std::filesystem::remove_all(folder);
}

TEST(FamilyPackageNames, CategoriesGiveStyleTags)
{
    using Style = FontTrait::Style;
    struct Case {
        std::string category;
        std::optional<Style::Case> style;
    };
    const Case cases[] = {
        {"serif", Style::serif},          {"sans-serif", Style::sans},         {"handwriting", Style::script},
        {"display", Style::ornamental},   {"monospace", Style::monospaced},    {"symbolic", Style::symbolic},
        {"Serif", std::nullopt},          {"", std::nullopt},
    };
    for (const Case& c : cases) {
        GoogleAPI::Family family;
        family.category = c.category;
        const auto tags = FamilyPackage::classificationTag(family);
        if (c.style) {
            ASSERT_EQ(tags.size(), 1u) << c.category;
            EXPECT_EQ(tags.front(), Tag::style(*c.style)) << c.category;
        } else {
            EXPECT_TRUE(tags.empty()) << c.category;
        }
    }
}

} // namespace
} // namespace glyphora
