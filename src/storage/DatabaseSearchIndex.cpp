// Database: a class's word search index paused for a large write and
// brought up to date when it resumes; the changes its triggers queue moved
// into it.

#include "storage/DatabaseImpl.h"

namespace glyphora {

using namespace databasesql;

void Database::pauseSearchIndex(const ClassSchema& cls)
{
    impl_->requireWrite();
    const std::string pause = cls.searchPauseTable();
    if (pause.empty() || !impl_->pausedSearches.insert(&cls).second)
        return;
    // Keys only grow (AUTOINCREMENT): every row added from now on lies above the mark.
    impl_->connection->execute("INSERT INTO " + sqlName(pause) + " (\"after\") SELECT coalesce(max(" +
                               sqlName(keyColumn) + "), 0) FROM " + sqlName(cls.table));
}

void Database::resumeSearchIndex(const ClassSchema& cls)
{
    impl_->requireWrite();
    if (impl_->pausedSearches.erase(&cls) == 0)
        return;
    std::string columns, values;
    for (const auto& column : cls.columns)
        if (column.wordSearched) {
            columns += ", " + sqlName(column.foldedName());
            values += ", o." + sqlName(column.foldedName());
        }
    const std::string pause = sqlName(cls.searchPauseTable());
    // The rows added during the pause as they are now: the triggers left
    // them alone however they changed since.
    impl_->connection->execute("INSERT INTO " + sqlName(cls.searchTable()) + " (rowid" + columns + ") SELECT o." +
                               sqlName(keyColumn) + values + " FROM " + sqlName(cls.table) + " AS o WHERE o." +
                               sqlName(keyColumn) + " > (SELECT max(\"after\") FROM " + pause + ")");
    impl_->connection->execute("DELETE FROM " + pause);
}

void Database::Impl::flushSearchIndexes()
{
    searchQueued = false;
    for (const auto& cls : LibrarySchema::shared().classes()) {
        const std::string queue = cls.searchQueueTable();
        if (queue.empty())
            continue;
        const std::string search = sqlName(cls.searchTable());
        std::string columns;
        for (const auto& column : cls.columns)
            if (column.wordSearched)
                columns += ", " + sqlName(column.foldedName());
        // An external-content index takes a row out through the values it
        // indexed, which the queue kept ('delete'); NULL in that column is an
        // ordinary insertion.
        connection
            ->prepare("INSERT INTO " + search + " (" + search + ", rowid" + columns +
                      ") SELECT CASE WHEN \"removes\" THEN 'delete' END, \"row\"" + columns + " FROM " +
                      sqlName(queue) + " ORDER BY \"order\"")
            .run();
        connection->prepare("DELETE FROM " + sqlName(queue)).run();
    }
}

} // namespace glyphora
