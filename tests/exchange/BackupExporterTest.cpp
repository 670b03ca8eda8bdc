#include "exchange/BackupExporter.h"

#include "TestEnvironment.h"
#include "foundation/Error.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <csignal>
#include <ctime>
#include <fstream>
#include <optional>
#include <stdexcept>

using namespace glyphora;
using namespace glyphora::exchange;
namespace fs = std::filesystem;

namespace {

// A provider that counts its calls and can be told to fail.
class ScriptedBackupData final : public BackupDataProviding {
public:
    TagBackup backup() override
    {
        ++calls;
        if (fails)
            throw std::runtime_error("library unavailable");
        TagBackup document;
        document.tags = {{Tag::custom(tagName), {"A"}}};
        document.locations = std::vector<std::string>{"/home/a/Fonts"};
        return document;
    }
    int calls = 0;
    bool fails = false;
    std::string tagName = "Serif";
};

std::chrono::system_clock::time_point localTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

void touchBackupFile(const fs::path& file, std::chrono::system_clock::time_point modified)
{
    std::ofstream(file) << "{}";
    const std::time_t seconds = std::chrono::system_clock::to_time_t(modified);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

void setModified(const fs::path& file, std::chrono::system_clock::time_point modified)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(modified);
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

struct ExporterRig {
    fs::path folder = glyphora::testing::makeTempDir("backups") / "backups";
    std::shared_ptr<ScriptedBackupData> data = std::make_shared<ScriptedBackupData>();
    std::chrono::system_clock::time_point now = localTime(2026, 3, 10, 18, 30);

    BackupExporter exporter(bool pretty = false)
    {
        return BackupExporter(pretty, data, "backup-", folder, [this] { return now; });
    }
    std::vector<std::string> names()
    {
        std::vector<std::string> result;
        for (const auto& entry : fs::directory_iterator(folder))
            result.push_back(entry.path().filename().string());
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST(BackupExporterAuto, TwoQuitsOnOneDayKeepTheLaterBackup)
{
    ExporterRig rig;
    const fs::path first = rig.exporter().autoBackup();
    EXPECT_EQ(first.filename(), "backup-26-03-10-183000.glyphora-backup");
    // Give the first file the modification time of the rig's clock.
    touchBackupFile(first, rig.now);
    rig.now = localTime(2026, 3, 10, 21, 5, 9);
    rig.data->tagName = "Sans";
    const fs::path second = rig.exporter().autoBackup();
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"backup-26-03-10-210509.glyphora-backup"}));
    EXPECT_EQ(TagBackup::decoded(glyphora::testing::readFile(second)).tags.size(), 1u);

    struct stat info {};
    ASSERT_EQ(::stat(second.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(rig.folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A document made before the quit, written at the quit: nothing is written
// when the day's backup already holds it, whatever its date says.
TEST(BackupExporterAuto, ADocumentMadeBeforeIsWrittenUnlessTodaysBackupHoldsIt)
{
    enum class Earlier { none, today, yesterday };
    struct Case {
        const char* name;
        Earlier earlier;
        const char* earlierTag; // the earlier backup's library
        bool earlierPretty;
        bool written;
    };
    const Case cases[] = {
        {"the first backup of the day is written", Earlier::none, "", false, true},
        {"today's backup of the same library stays as it is", Earlier::today, "Serif", false, false},
        {"today's backup of another library is replaced", Earlier::today, "Sans", false, true},
        {"yesterday's backup of the same library leaves today's to write", Earlier::yesterday, "Serif", false, true},
        {"the same library written in the other form is written again", Earlier::today, "Serif", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExporterRig rig;
        std::optional<fs::path> earlier;
        std::string earlierBytes;
        if (c.earlier != Earlier::none) {
            rig.now = c.earlier == Earlier::today ? localTime(2026, 3, 10, 8, 15) : localTime(2026, 3, 9, 22, 0);
            rig.data->tagName = c.earlierTag;
            earlier = rig.exporter(c.earlierPretty).autoBackup();
            earlierBytes = glyphora::testing::readFile(*earlier);
            setModified(*earlier, rig.now);
        }
        rig.now = localTime(2026, 3, 10, 21, 5, 9);
        rig.data->tagName = "Serif";
        // Made an hour before the quit: its own date is that hour's.
        TagBackup made = rig.data->backup();
        made.date = localTime(2026, 3, 10, 20, 5);
        const fs::path result = rig.exporter().autoBackup(made.encoded(false));

        if (c.written) {
            EXPECT_EQ(result.filename(), "backup-26-03-10-210509.glyphora-backup");
            const TagBackup stored = TagBackup::decoded(glyphora::testing::readFile(result));
            EXPECT_EQ(stored.date, rig.now) << "the date is the quit's";
            ASSERT_EQ(stored.tags.size(), 1u);
            EXPECT_EQ(stored.tags.front().tag, Tag::custom("Serif"));
        } else {
            ASSERT_TRUE(earlier);
            EXPECT_EQ(result, *earlier);
            EXPECT_EQ(glyphora::testing::readFile(result), earlierBytes);
        }
        // One a day: yesterday's stays beside today's, an earlier one of today goes.
        const std::size_t expected = c.earlier == Earlier::yesterday ? 2u : 1u;
        EXPECT_EQ(rig.names().size(), expected);
    }
}

TEST(BackupExporterAuto, ElevenOlderBackupsLeaveTenAndOtherFilesStay)
{
    ExporterRig rig;
    fs::create_directories(rig.folder);
    for (int day = 1; day <= 11; ++day) {
        const auto when = localTime(2026, 2, day, 12, 0);
        touchBackupFile(rig.folder / ("backup-" + BackupExporter::dateString(when) + ".glyphora-backup"), when);
    }
    const auto longAgo = localTime(2025, 1, 1, 12, 0);
    for (const char* other : {"backup-notes.txt", "backup-99-99-99-999999.glyphora-backup", "mine.glyphora-backup",
                              "backup-26-01-01-120000.glyphora-backup.bak"})
        touchBackupFile(rig.folder / other, longAgo);

    rig.exporter().autoBackup();
    const auto names = rig.names();
    int backups = 0;
    for (const auto& name : names)
        backups += name.starts_with("backup-26-");
    EXPECT_EQ(backups, 11); // ten dated backups plus the ".bak" copy, which is no backup name
    for (const char* gone : {"backup-26-02-01-120000.glyphora-backup", "backup-26-02-02-120000.glyphora-backup"})
        EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
    for (const char* kept : {"backup-26-02-03-120000.glyphora-backup", "backup-notes.txt",
                             "backup-99-99-99-999999.glyphora-backup", "mine.glyphora-backup",
                             "backup-26-03-10-183000.glyphora-backup"})
        EXPECT_EQ(std::count(names.begin(), names.end(), kept), 1) << kept;

    const auto listed = rig.exporter().autoBackups(rig.folder);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front().filename(), "mine.glyphora-backup");
    EXPECT_EQ(std::count_if(listed.begin(), listed.end(), [](const fs::path& p) { return p.extension() == ".bak"; }), 0);
}

TEST(BackupExporterAuto, AFailingWriteKeepsYesterdaysBackupAndTodays)
{
    ExporterRig rig;
    fs::create_directories(rig.folder);
    const auto yesterday = localTime(2026, 3, 9, 20, 0);
    const fs::path old = rig.folder / ("backup-" + BackupExporter::dateString(yesterday) + ".glyphora-backup");
    touchBackupFile(old, yesterday);
    const auto earlier = localTime(2026, 3, 10, 8, 0);
    const fs::path morning = rig.folder / ("backup-" + BackupExporter::dateString(earlier) + ".glyphora-backup");
    touchBackupFile(morning, earlier);

    rig.data->fails = true;
    EXPECT_THROW(rig.exporter().autoBackup(), std::runtime_error);
    EXPECT_TRUE(fs::exists(old));
    EXPECT_TRUE(fs::exists(morning));
    EXPECT_EQ(rig.names().size(), 2u); // no temporary file left behind
}

TEST(BackupExporterWrite, ReplacesOnlyWithCompleteContentAndReportsUnwritableFolders)
{
    ExporterRig rig;
    fs::create_directories(rig.folder);
    const fs::path target = rig.folder / "mine.glyphora-backup";
    std::ofstream(target) << "previous";
    rig.data->fails = true;
    EXPECT_THROW(rig.exporter().write(target), std::runtime_error);
    EXPECT_EQ(glyphora::testing::readFile(target), "previous");

    rig.data->fails = false;
    rig.exporter(true).write(target);
    const std::string pretty = glyphora::testing::readFile(target);
    EXPECT_NE(pretty.find("\n  \"date\""), std::string::npos);
    EXPECT_NE(pretty.find("\"/home/a/Fonts\""), std::string::npos);

    try {
        rig.exporter().write(rig.folder / "missing" / "x.glyphora-backup");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const Error<BackupExporter::BackupError>& error) {
        EXPECT_EQ(error.code, BackupExporter::BackupError::couldNotWrite);
    }
}

// A write that fails part way (here at a file-size limit, as at a full disk)
// is reported as the write that failed, and the backup there stays.
TEST(BackupExporterWrite, AWriteThatFailsPartWayIsReportedAndTheOldBackupStays)
{
    ExporterRig rig;
    fs::create_directories(rig.folder);
    const fs::path target = rig.folder / "mine.glyphora-backup";
    std::ofstream(target) << "previous";

    const auto handler = std::signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::optional<std::string> failure;
    try {
        rig.exporter().write(target);
    } catch (const Error<BackupExporter::BackupError>& error) {
        EXPECT_EQ(error.code, BackupExporter::BackupError::couldNotWrite);
        failure = error.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);

    ASSERT_TRUE(failure) << "the backup was reported as written";
    EXPECT_NE(failure->find("Could not write"), std::string::npos) << *failure;
    EXPECT_EQ(glyphora::testing::readFile(target), "previous");
    EXPECT_EQ(rig.names(), (std::vector<std::string>{"mine.glyphora-backup"})); // no temporary file left
}

TEST(BackupExporterNames, SuggestedNamesAndDates)
{
    ExporterRig rig;
    const auto exporter = rig.exporter();
    struct Case {
        const char* suggestion;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"Fonts/Old: Set?", "Fonts-Old- Set-"},
        {"  a*b<c>d%e|f\"g\\h  ", "a-b-c-d-e-f-g-h"},
        {"", "export-26-03-10-183000"},
        {" \t\n ", "export-26-03-10-183000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exporter.suggestedFileName(c.suggestion), c.expected) << c.suggestion;

    auto dated = rig.exporter();
    EXPECT_EQ(dated.dateOfBackup("/x/backup-26-03-10-183000.glyphora-backup"), rig.now);
    for (const char* none : {"/x/backup-notes.txt", "/x/other-26-03-10-183000.glyphora-backup",
                             "/x/backup-26-13-10-183000.glyphora-backup", "/x/backup-26-03-10-18300.glyphora-backup"})
        EXPECT_FALSE(dated.dateOfBackup(none)) << none;
}

TEST(BackupExporterNames, DateStringsDoNotDependOnTheLocale)
{
    const auto when = localTime(2026, 11, 5, 7, 8, 9);
    const std::string plain = BackupExporter::dateString(when);
    EXPECT_EQ(plain, "26-11-05-070809");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"de_DE.UTF-8", "ar_EG.UTF-8"}) {
        std::setlocale(LC_ALL, locale);
        EXPECT_EQ(BackupExporter::dateString(when), plain) << locale;
        EXPECT_EQ(BackupExporter::parseDateString(plain), when) << locale;
    }
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
