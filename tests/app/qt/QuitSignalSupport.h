#pragma once
// What the tests that end the real program by SIGTERM during its work share:
// libraries written behind its back, the state that work changes, a font
// folder of many distinct faces, and the wait for the process to end.

#include "AppQtTestSupport.h"
#include "ProgramWorld.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace glyphora::testing::quitsignal {

namespace fs = std::filesystem;

inline void execute(const fs::path& library, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(library.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// `count` user tags, named "T<n>/t<m>" and "Tag <n>", and a link from each of
// the first fonts to thirty of them.
inline void addTags(const fs::path& library, int count)
{
    execute(library, "BEGIN;"
                     "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                         std::to_string(count) +
                         ") INSERT INTO tag (name, isOwnedByUser, isPinned) SELECT CASE WHEN i % 2 THEN 'T' || (i / "
                         "1000) || '/t' || i ELSE 'Tag ' || i END, 1, 0 FROM n;"
                         "INSERT INTO font_tag (font, position, tag) SELECT f._key, 1000 + t.rn, t._key FROM font f "
                         "JOIN (SELECT _key, row_number() OVER (ORDER BY _key DESC) AS rn FROM tag "
                         "WHERE isOwnedByUser = 1) t ON t.rn <= 30;"
                         "COMMIT;");
}

inline void copyLibrary(const fs::path& from, const fs::path& to)
{
    for (const char* companion : {"", "-wal"}) {
        fs::path source = from, target = to;
        source += companion;
        target += companion;
        fs::remove(target);
        if (fs::exists(source))
            fs::copy_file(source, target);
    }
}

// What the work changes, or "damaged".
struct LibraryState {
    std::int64_t version = -1, fonts = -1, tags = -1, links = -1;
    bool operator==(const LibraryState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LibraryState& s)
{
    return out << "version " << s.version << ", fonts " << s.fonts << ", tags " << s.tags << ", links " << s.links;
}

inline LibraryState stateOf(const fs::path& library)
{
    sqlite3* db = nullptr;
    std::string integrity;
    if (sqlite3_open_v2(library.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            integrity = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    EXPECT_EQ(integrity, "ok") << library;
    return {queryNumber(library, "PRAGMA user_version"),
            queryNumber(library, "SELECT count(*) FROM font"),
            queryNumber(library, "SELECT count(*) FROM tag"),
            queryNumber(library, "SELECT count(*) FROM font_tag")};
}

// A fontconfig configuration that lists only `folder`.
inline void useFontFolder(ProgramWorld& world, const fs::path& folder)
{
    fs::create_directories(folder);
    const fs::path conf = world.root() / "fonts.conf";
    writeFile(conf, "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + folder.string() + "</dir><cachedir>" +
                        (world.root() / "cache" / "fontconfig").string() + "</cachedir></fontconfig>\n");
    world.setEnvironment("FONTCONFIG_FILE", QString::fromStdString(conf.string()));
}

// `count` distinct faces: fixture fonts, each copy told apart by four bytes
// after its tables (its digest differs; its tables do not).
inline void writeDistinctFaces(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    const std::vector<std::string> sources = {"GlyphoraTestFacts-LightItalic.ttf", "GlyphoraTestSymbol-Regular.ttf",
                                              "GlyphoraTestFacts-Condensed.ttf"};
    std::vector<std::string> bytes;
    for (const auto& source : sources) {
        std::ifstream in(fixture("fonts/" + source), std::ios::binary);
        bytes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        bytes.back().resize((bytes.back().size() + 3) / 4 * 4, '\0');
    }
    for (int i = 0; i < count; ++i) {
        std::string face = bytes[static_cast<std::size_t>(i) % bytes.size()];
        for (int shift = 24; shift >= 0; shift -= 8)
            face.push_back(static_cast<char>((i >> shift) & 0xff));
        writeFile(folder / ("face-" + std::to_string(i) + ".ttf"), face);
    }
}

// Whether the program ended within the time.
inline bool ended(QProcess& program, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (program.state() != QProcess::NotRunning && timer.elapsed() < limitMs)
        program.waitForFinished(20);
    return program.state() == QProcess::NotRunning;
}


} // namespace glyphora::testing::quitsignal
