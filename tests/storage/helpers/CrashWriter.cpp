// A child process for the storage tests: writes to the library file named on
// its command line, one transaction after another, until it is killed. After
// each commit it writes the transaction's number and a newline to standard
// output. Each transaction stores a font with long notes, attaches it to a
// tag, lists two languages on it and adds a missing-font record of the same
// name, so that a transaction kept in part shows.

#include "foundation/Logger.h"
#include "storage/Database.h"
#include "storage/ManagedFont.h"
#include "storage/ManagedLanguage.h"
#include "storage/ManagedMissing.h"
#include "storage/ManagedTag.h"

#include <unistd.h>

#include <cstdio>
#include <string>

using namespace glyphora;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LIBRARY-FILE\n", argv[0]);
        return 2;
    }
    Logger::setDefault(nullptr, nullptr, nullptr, nullptr, nullptr); // standard output is the report
    DatabaseConfiguration configuration;
    configuration.file = argv[1];
    auto db = Database::open(configuration);
    ManagedTag tag("crash", true, {});
    ManagedLanguage german, welsh;
    german.name = "de";
    welsh.name = "cy";
    db->write([&] {
        db->add(tag);
        db->add(german);
        db->add(welsh);
    });
    for (long long n = 0;; ++n) {
        ManagedFont font;
        font.id = "crash-" + std::to_string(n);
        font.name = font.id;
        font.notes = std::string(4096, static_cast<char>('a' + n % 26));
        ManagedMissing missing;
        missing.name = font.id;
        missing.notes = font.notes;
        db->write([&] {
            db->add(font);
            db->appendToList(ManagedFont::tags, font.key, tag.key);
            db->appendToList(ManagedFont::languages, font.key, {german.key, welsh.key});
            db->add(missing);
        });
        const std::string line = std::to_string(n) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return 1;
    }
}
