// A child process for the restore kill test: restores the backup file named
// on its command line into the library file named before it (tags replacing
// the current ones, families and notes), then writes "done" and a newline to
// standard output and waits to be killed. The test kills it at random
// moments, most of them while the restore runs.

#include "exchange/BackupImporter.h"
#include "foundation/Logger.h"
#include "storage/Database.h"

#include <unistd.h>

#include <cstdio>
#include <string>

using namespace glyphora;
using Option = exchange::BackupImporter::RestoreOption;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LIBRARY-FILE BACKUP-FILE\n", argv[0]);
        return 2;
    }
    Logger::setDefault(nullptr, nullptr, nullptr, nullptr, nullptr); // standard output is the report
    DatabaseConfiguration configuration;
    configuration.file = argv[1];
    DatabaseConfiguration::setDefaultConfiguration(configuration);
    const TagBackup backup = exchange::BackupImporter::readBackupFile(argv[2]);
    const std::string ready = "ready\n";
    if (::write(STDOUT_FILENO, ready.data(), ready.size()) != static_cast<ssize_t>(ready.size()))
        return 1;
    exchange::BackupImporter importer(nullptr, nullptr, nullptr);
    importer.apply(backup, {Option::restoreTags, Option::removeExistingTags, Option::restoreFamilies,
                            Option::restoreNotes});
    const std::string done = "done\n";
    if (::write(STDOUT_FILENO, done.data(), done.size()) != static_cast<ssize_t>(done.size()))
        return 1;
    for (;;)
        ::pause();
}
