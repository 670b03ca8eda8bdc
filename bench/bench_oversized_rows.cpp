// A library holding rows far beyond the store's text bounds, written behind
// its back (one tag name of 4 MB, the longest value a library may hold, and
// 381 notes of 1 MB each; a longer value is refused at opening): the peak memory
// (VmHWM) of a process that opens it and reads what the sidebar and the font
// list read (every tag, sorted by name, every font record, their notes and
// names as many rows' texts), beside the reference over the same file in the
// same run: the same rows read whole, as every read did before the bounds.
// Each side runs in a child process of its own, so that each peak is its own.

#include "foundation/TextBounds.h"
#include "storage/Database.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedTag.h"
#include "storage/Sqlite.h"
#include "storage/repos/TagRepo.h"

#include "BenchScratch.h"
#include "PeakMemory.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace glyphora;
using glyphora::bench::peakMegabytes;

namespace {

constexpr std::size_t tagNameBytes = textbounds::storedValueBytes;
constexpr std::size_t noteBytes = 1'000'000;
constexpr int fontCount = 381;

void makeLibrary(const DatabaseConfiguration& configuration)
{
    {
        auto db = Database::open(configuration);
        db->write([&] {
            ManagedTag tag("Tag", true, {});
            db->add(tag);
            for (int i = 0; i < fontCount; ++i) {
                ManagedFont font;
                font.id = "font-" + std::to_string(i);
                font.name = "Font" + std::to_string(i);
                db->add(font);
                db->appendToList(ManagedFont::tags, font.key, tag.key);
            }
        });
    }
    sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
    raw.execute("BEGIN");
    auto tag = raw.prepare("UPDATE tag SET name = ?");
    tag.bind(1, StoredValue(std::string(tagNameBytes, 't')));
    tag.run();
    auto notes = raw.prepare("UPDATE font SET notes = ?");
    notes.bind(1, StoredValue(std::string(noteBytes, 'n')));
    notes.run();
    raw.execute("COMMIT");
}

// Runs the reads in a child process; prints its time and peak memory.
void measure(const char* what, const std::function<std::size_t()>& reads)
{
    const pid_t child = fork();
    if (child == 0) {
        const auto start = std::chrono::steady_clock::now();
        const std::size_t bytes = reads();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-34s %8.2f s  peak %8.1f MB  (%zu bytes of text held)\n", what, seconds, peakMegabytes(), bytes);
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

} // namespace

int main()
{
    bench::sandbox();
    DatabaseConfiguration configuration;
    configuration.file = bench::scratchFolder() / "oversized.sqlite";
    makeLibrary(configuration);

    measure("store reads (bounded)", [&] {
        auto db = Database::open(configuration);
        std::size_t bytes = 0;
        auto tags = TagRepo(db).allTags(true);
        for (const auto& tag : tags->objects())
            bytes += tag.name.size();
        const auto fonts = db->objects<ManagedFont>();
        std::vector<ObjectKey> keys;
        for (const auto& font : fonts) {
            bytes += font.notes.size() + font.name.size();
            keys.push_back(font.key);
        }
        for (const auto& [key, texts] : db->texts<ManagedFont>(keys, {"notes", "name"}))
            for (const auto& text : texts)
                bytes += text.size();
        return bytes;
    });
    measure("reference: the same rows whole", [&] {
        sqlite::Connection raw(configuration.file, sqlite::Connection::Mode::readWriteCreate);
        std::size_t bytes = 0;
        std::vector<StoredValue> held;
        for (const char* sql : {"SELECT name FROM tag ORDER BY name", "SELECT notes, name FROM font",
                                "SELECT notes, name FROM font"}) {
            auto statement = raw.prepare(sql);
            while (statement.step())
                for (int i = 0; i < (std::string_view(sql).find(',') != std::string_view::npos ? 2 : 1); ++i) {
                    held.push_back(statement.column(i));
                    bytes += std::get<std::string>(held.back()).size();
                }
        }
        return bytes;
    });
    return 0;
}
