#pragma once
// An open library store for one thread: one SQLite connection per thread and
// configuration. Database::open() on a thread that already holds an instance
// for the same file returns that instance, so every repository of a thread
// shares its connection and its write transaction. An instance may only be
// used on the thread that opened it; stored records are plain values and
// reach another thread as keys, read again there.
//
// The first opening of a file in the process checks its pages (see
// FileIntegrity): in the background when the opening writes nothing, so that
// reads go ahead at once. A damaged file is refused when the opening finds the
// damage, and otherwise no write is ever made to it.
//
// Reads run on the latest committed state, plus this connection's own
// uncommitted writes while it is writing. Every change runs inside write(),
// one BEGIN IMMEDIATE transaction; when it commits, what it changed is posted
// to ChangeBus::shared(). Deleting an object clears the links that pointed to
// it and removes it from every list that held it.

#include "foundation/StorePredicate.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/Query.h"
#include "storage/StoredObject.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

struct ClassSchema;

class LiveCollection;
class NotifierThread;
class PredicateCompiler;
class SchemaMigration;

namespace sqlite {
class Connection;
}

class Database {
public:
    // The message of a failure of the file itself (damaged, notWritable,
    // diskFull, openFailed, busy, sqliteFailure) tells a user its cause and
    // never quotes SQL; the log keeps SQLite's code and the statement.
    enum class DatabaseError {
        openFailed,            // the file cannot be opened, is not a database or is another program's
        unsupportedVersion,    // the file was written by a newer version of the program
        recursiveWrite,        // write() while this thread's instance is already writing
        notInWriteTransaction, // a change outside write()
        wrongThread,           // the instance was used on a thread other than its own
        objectNotFound,        // update() of an object that is not stored
        indexOutOfRange,       // a list position beyond the list
        constraintViolation,   // a duplicate primary key, or a link to an object that is not stored
        busy,                  // another connection kept the write lock beyond the busy timeout
        invalidQuery,          // an unknown key path, a value of the wrong type, an unfilled $variable
        sqliteFailure,         // any other failure SQLite reports (an I/O error, ...)
        unsupportedFileFormat, // the file is in a newer SQLite file format than this SQLite reads or writes
        damaged,               // the file's pages are damaged: found by its integrity check or by a read
        notWritable,           // the file or its folder cannot be written
        diskFull,              // a write found no space left on the disk
    };

    // The instance of this thread for the default configuration or the given one,
    // opening it when the thread has none. A new file is created with the current
    // schema; a file of an older schema version is brought up to date first.
    static std::shared_ptr<Database> open();
    static std::shared_ptr<Database> open(const DatabaseConfiguration& configuration);

    // For a process about to end without destroying the objects that hold
    // its stores: closes the calling thread's instances now, whoever still
    // holds them (their notifier threads stop, then their connections
    // close), and from then on an opening on any thread waits, never
    // returning, for the process to end, so that no new connection makes the
    // log again. No write of the calling thread is open. A closed instance is
    // not to be used again (what checks its thread throws openFailed).
    static void closeForExit();
    // Tests only: openings go ahead again after closeForExit().
    static void resetClosedForExit();
    // Waits until every connection of the process (any thread's, read-only
    // ones too) has closed, or until the deadline; true when all have. The
    // last read-write one to close folds the log into the file and removes it.
    static bool waitUntilAllClosed(std::chrono::steady_clock::time_point deadline);

    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const DatabaseConfiguration& configuration() const;
    // The store file as an absolute, normalised path.
    const std::filesystem::path& file() const;

    // --- Transactions

    // Runs body inside one write transaction and commits it. When body throws,
    // the transaction is rolled back and the error passes on. Throws
    // recursiveWrite when this thread's instance is already writing. Until the
    // file's check has ended, the first write of an instance waits for it, and
    // throws damaged without writing when it found damage.
    void write(const std::function<void()>& body);
    // Inside write(): rolls the transaction back now; nothing of it is kept or posted.
    void cancelWrite();

    // A number the library keeps about its own data under the name (how far
    // its data has been migrated); none when it keeps none. In the file
    // itself, so that it goes with the library wherever the file goes.
    std::optional<std::int64_t> storedNumber(std::string_view name);
    // Inside write(): keeps the number under the name.
    void storeNumber(std::string_view name, std::int64_t value);
    bool isInWriteTransaction() const;
    // Inside write(): a mark that stays the same for as long as no object of
    // class T can have been deleted, so that a record seen stored under the
    // current mark is still stored. It changes with every write and every
    // deletion of an object of T; 0 outside a write, where another connection
    // may delete at any time.
    template <StoredClass T>
    std::uint64_t deletionMark() const
    {
        return deletionMarkOf(schemaOf<T>());
    }
    // Inside write(): runs the action on this thread once the write has
    // committed, after its changes went to the change bus, so that what it
    // announces is already visible to every reader. A write that throws or is
    // cancelled never runs it. Actions run in the order they were added, after
    // the transaction has ended (they may write again); one that throws is
    // logged and the others still run.
    void afterCommit(std::function<void()> action);

    // Inside write(): the objects of T added from now on are put into T's
    // search table in one statement by resumeSearchIndex(), or when the
    // write commits, rather than one by one as they are added: each of those
    // writes the index's pending terms out again. Until then a word search
    // in this write does not find them (no other connection sees them
    // anyway). Objects that were indexed before are kept in step as usual.
    template <StoredClass T>
    void pauseSearchIndex()
    {
        pauseSearchIndex(schemaOf<T>());
    }
    template <StoredClass T>
    void resumeSearchIndex()
    {
        resumeSearchIndex(schemaOf<T>());
    }

    // Brings this thread's observed live collections up to date with every
    // commit so far and tells their observers now, rather than on a later turn
    // of the main queue: waits for the notifier thread to finish with those
    // commits. Unobserved collections catch up on their next read anyway. Does
    // nothing inside a write transaction, whose own changes are not committed.
    void refresh();

    // --- Objects (changes only inside write())

    // Stores a new object and sets its key. A duplicate primary key throws constraintViolation.
    template <StoredClass T>
    ObjectKey add(T& object)
    {
        object.key = insertRow(schemaOf<T>(), stored::rowOf(object));
        return object.key;
    }

    // By primary key: stores the object when none has its key, else writes the
    // properties that differ into the stored one. Sets the object's key.
    template <StoredClass T>
    ObjectKey addOrUpdate(T& object)
    {
        static_assert(!T::info.primaryKey.empty(), "add-or-update needs a primary key");
        object.key = upsertRow(schemaOf<T>(), stored::rowOf(object), false);
        return object.key;
    }

    // By primary key: stores the object when none has its key, else overwrites
    // every property of the stored one and empties its lists (set them after).
    // The stored object keeps its hidden key. Sets the object's key.
    template <StoredClass T>
    ObjectKey addOrReplace(T& object)
    {
        static_assert(!T::info.primaryKey.empty(), "add-or-replace needs a primary key");
        object.key = upsertRow(schemaOf<T>(), stored::rowOf(object), true);
        return object.key;
    }

    // Writes the properties of a stored object that differ from what is stored.
    template <StoredClass T>
    void update(const T& object)
    {
        if (!updateRow(schemaOf<T>(), object.key, stored::rowOf(object), false))
            throwObjectNotFound(T::info.name, object.key);
    }

    // Reads the object, lets change() edit it and writes what changed; false when it is not stored.
    template <StoredClass T, typename F>
    bool modify(ObjectKey key, F&& change)
    {
        auto object = this->object<T>(key);
        if (!object)
            return false;
        change(*object);
        object->key = key;
        update(*object);
        return true;
    }

    // Deletes objects; keys that are not stored are skipped.
    template <StoredClass T>
    void remove(ObjectKey key)
    {
        deleteRows(schemaOf<T>(), {key});
    }
    template <StoredClass T>
    void remove(const std::vector<ObjectKey>& keys)
    {
        deleteRows(schemaOf<T>(), keys);
    }
    // Deletes the objects that match; returns how many.
    template <StoredClass T>
    std::int64_t removeAll(const StorePredicate& predicate)
    {
        return deleteMatching(schemaOf<T>(), predicate);
    }

    // --- Reads

    template <StoredClass T>
    std::optional<T> object(ObjectKey key)
    {
        auto row = readRow(schemaOf<T>(), key);
        return row ? std::optional<T>(fromRow<T>(key, *row)) : std::nullopt;
    }
    template <StoredClass T>
    std::optional<T> object(Link<T> link)
    {
        return link ? object<T>(*link) : std::nullopt;
    }
    // The object whose primary key has this value (a std::string or an std::int64_t).
    template <StoredClass T>
    std::optional<T> objectForPrimaryKey(const StoredValue& primaryKey)
    {
        static_assert(!T::info.primaryKey.empty(), "the class has no primary key");
        auto key = keyForPrimaryKey(schemaOf<T>(), primaryKey);
        return key ? object<T>(*key) : std::nullopt;
    }
    // Whether the object is still stored.
    template <StoredClass T>
    bool isValid(ObjectKey key)
    {
        return rowExists(schemaOf<T>(), key);
    }

    template <StoredClass T>
    std::vector<T> objects(const Query<T>& query = {})
    {
        return fromRows<T>(selectRows(schemaOf<T>(), query.predicate, query.sortedBy, -1));
    }
    // The objects with these keys, in the order of the keys (a key given twice
    // gives its object twice); keys that are not stored are skipped.
    template <StoredClass T>
    std::vector<T> objects(const std::vector<ObjectKey>& keys)
    {
        return fromRows<T>(rowsForKeys(schemaOf<T>(), keys));
    }
    // A few text columns of the objects with these keys, by key (a value
    // that is not text reads as empty): what a list of thousands of objects
    // needs without reading them whole. The columns must be the class's own.
    template <StoredClass T>
    std::unordered_map<ObjectKey, std::vector<std::string>> texts(const std::vector<ObjectKey>& keys,
                                                                  const std::vector<std::string>& columns)
    {
        return textsForKeys(schemaOf<T>(), keys, columns);
    }
    // A few columns of the objects with these keys, lent to `each` an
    // object at a time in the order of their keys (ascending; a key given
    // twice, once; keys that are not stored are skipped): what a menu of a
    // hundred thousand fonts needs of them, without reading them whole. The
    // columns must be the class's own; the row holds their values in the
    // order named, and is the same row, refilled, for every object.
    template <StoredClass T>
    void values(const std::vector<ObjectKey>& keys, const std::vector<std::string>& columns,
                const std::function<void(ObjectKey key, StoredRow& values)>& each)
    {
        valuesForKeys(schemaOf<T>(), keys, columns, each);
    }
    // The objects with these keys, made one at a time and handed to `each`
    // in the order of their keys (ascending; a key given twice, once; keys
    // that are not stored are skipped), each made from its row without a
    // copy of its values: what reads a hundred thousand objects whole, in
    // parts of its own. The values are the ones objects() reads.
    template <StoredClass T>
    void eachObject(const std::vector<ObjectKey>& keys, const std::function<void(T&& object)>& each)
    {
        const ClassSchema& cls = schemaOf<T>();
        valuesForKeys(cls, keys, columnNames(cls), [&](ObjectKey key, StoredRow& values) {
            T object;
            stored::takeRow(object, values);
            object.key = key;
            each(std::move(object));
        });
    }
    template <StoredClass T>
    std::vector<ObjectKey> keys(const Query<T>& query = {})
    {
        return selectKeys(schemaOf<T>(), query.predicate, query.sortedBy);
    }
    // The keys of the objects whose text primary keys are among these, by
    // primary key; values without an object are left out. One statement,
    // through the primary key's index, for any number of values.
    template <StoredClass T>
    std::unordered_map<std::string, ObjectKey> keysForPrimaryKeys(const std::vector<std::string>& primaryKeys)
    {
        static_assert(!T::info.primaryKey.empty(), "the class has no primary key");
        return keysForTextPrimaryKeys(schemaOf<T>(), primaryKeys);
    }
    template <StoredClass T>
    std::optional<T> first(const Query<T>& query = {})
    {
        auto rows = fromRows<T>(selectRows(schemaOf<T>(), query.predicate, query.sortedBy, 1));
        return rows.empty() ? std::nullopt : std::optional<T>(std::move(rows.front()));
    }
    template <StoredClass T>
    std::int64_t count(const StorePredicate& predicate = {})
    {
        return countRows(schemaOf<T>(), predicate);
    }
    // For each predicate, which of the objects with these keys match it
    // (keys not stored match none). One statement for any number of keys and
    // predicates, which finds the objects by key and searches each one's list
    // elements through the list's owner index: made for the few rows a view
    // shows, where keys() would read every owner of matching elements.
    template <StoredClass T>
    std::vector<std::unordered_set<ObjectKey>> keysMatchingEach(const std::vector<ObjectKey>& keys,
                                                                const std::vector<StorePredicate>& predicates)
    {
        return matchingEach(schemaOf<T>(), keys, predicates);
    }

    // --- Lists: ordered, duplicates allowed

    template <StoredClass O, StoredClass T>
    std::vector<ObjectKey> listKeys(ListOf<O, T> list, ObjectKey owner)
    {
        return listTargets(schemaOf<O>(), list.name, owner);
    }
    // For each of the targets, how many of the owners hold it in their list,
    // each owner counted once however often it holds it; targets that none
    // of them holds are left out, and so are owners no longer stored. One
    // statement for any number of keys.
    template <StoredClass O, StoredClass T>
    std::unordered_map<ObjectKey, std::int64_t> listHolderCounts(ListOf<O, T> list,
                                                                 const std::vector<ObjectKey>& owners,
                                                                 const std::vector<ObjectKey>& targets)
    {
        return listHolderCounts(schemaOf<O>(), list.name, owners, targets);
    }
    // The list of each owner, in list order, in one statement for any number
    // of owners; owners with an empty list are left out.
    template <StoredClass O, StoredClass T>
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> listKeysOf(ListOf<O, T> list,
                                                                     const std::vector<ObjectKey>& owners)
    {
        return listTargetsOf(schemaOf<O>(), list.name, owners);
    }
    template <StoredClass O, StoredClass T>
    std::vector<T> listObjects(ListOf<O, T> list, ObjectKey owner)
    {
        return fromRows<T>(listRows(schemaOf<O>(), list.name, owner));
    }
    template <StoredClass O, StoredClass T>
    void appendToList(ListOf<O, T> list, ObjectKey owner, ObjectKey target)
    {
        listAppend(schemaOf<O>(), list.name, owner, {target});
    }
    template <StoredClass O, StoredClass T>
    void appendToList(ListOf<O, T> list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        listAppend(schemaOf<O>(), list.name, owner, targets);
    }
    // The elements to append to the list of one owner.
    struct ListAppend {
        ObjectKey owner = 0;
        std::vector<ObjectKey> targets;
    };
    // Appends to the lists of many owners at once: the same as appendToList
    // for each in turn (an owner may come more than once), in a few
    // statements. When an element cannot be appended, those before it stay
    // appended and constraintViolation is thrown.
    template <StoredClass O, StoredClass T>
    void appendToLists(ListOf<O, T> list, const std::vector<ListAppend>& appends)
    {
        listAppendMany(schemaOf<O>(), list.name, appends);
    }
    // Inserts before the element at index; index == size appends.
    template <StoredClass O, StoredClass T>
    void insertIntoList(ListOf<O, T> list, ObjectKey owner, std::size_t index, ObjectKey target)
    {
        listInsert(schemaOf<O>(), list.name, owner, index, target);
    }
    template <StoredClass O, StoredClass T>
    void removeFromList(ListOf<O, T> list, ObjectKey owner, std::size_t index)
    {
        listRemoveAt(schemaOf<O>(), list.name, owner, index);
    }
    // Removes every occurrence of target.
    template <StoredClass O, StoredClass T>
    void removeAllFromList(ListOf<O, T> list, ObjectKey owner, ObjectKey target)
    {
        listRemoveTarget(schemaOf<O>(), list.name, owner, target);
    }
    // Removes every occurrence of target from the list of every owner, in one
    // statement through the list's target index.
    template <StoredClass O, StoredClass T>
    void removeFromEveryList(ListOf<O, T> list, ObjectKey target)
    {
        listRemoveFromEvery(schemaOf<O>(), list.name, target);
    }
    template <StoredClass O, StoredClass T>
    void clearList(ListOf<O, T> list, ObjectKey owner)
    {
        listClear(schemaOf<O>(), list.name, owner);
    }
    template <StoredClass O, StoredClass T>
    void setList(ListOf<O, T> list, ObjectKey owner, const std::vector<ObjectKey>& targets)
    {
        listClear(schemaOf<O>(), list.name, owner);
        listAppend(schemaOf<O>(), list.name, owner, targets);
    }

    // --- Back links: in the order the sources were added; a source whose list
    // holds the target twice appears twice.

    template <StoredClass T, StoredClass S>
    std::vector<S> backLinks(BackLinkOf<T, S> backLink, ObjectKey target)
    {
        return fromRows<S>(backLinkRows(schemaOf<T>(), backLink.name, target, true));
    }
    template <StoredClass T, StoredClass S>
    std::vector<ObjectKey> backLinkKeys(BackLinkOf<T, S> backLink, ObjectKey target)
    {
        std::vector<ObjectKey> keys;
        for (auto& row : backLinkRows(schemaOf<T>(), backLink.name, target, false))
            keys.push_back(row.key);
        return keys;
    }

    // The back links of each of the targets, each as backLinks() gives it, in
    // one statement for any number of targets; targets without any are left out.
    template <StoredClass T, StoredClass S>
    std::unordered_map<ObjectKey, std::vector<S>> backLinksOf(BackLinkOf<T, S> backLink,
                                                              const std::vector<ObjectKey>& targets)
    {
        std::unordered_map<ObjectKey, std::vector<S>> sources;
        for (auto& [target, rows] : backLinkRowsOf(schemaOf<T>(), backLink.name, targets, true))
            sources.emplace(target, fromRows<S>(rows));
        return sources;
    }
    template <StoredClass T, StoredClass S>
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> backLinkKeysOf(BackLinkOf<T, S> backLink,
                                                                         const std::vector<ObjectKey>& targets)
    {
        std::unordered_map<ObjectKey, std::vector<ObjectKey>> keys;
        for (auto& [target, rows] : backLinkRowsOf(schemaOf<T>(), backLink.name, targets, false)) {
            auto& list = keys[target];
            for (const auto& row : rows)
                list.push_back(row.key);
        }
        return keys;
    }

    // How many entries of a back link through a list name a source object
    // that is no longer stored; 0 for a back link through a link. Only a file
    // changed without its foreign keys holds such entries: backLinks() and
    // backLinkKeys() pass over them, deleting the target removes them.
    template <StoredClass T, StoredClass S>
    std::int64_t danglingBackLinkCount(BackLinkOf<T, S> backLink, ObjectKey target)
    {
        return countDanglingBackLinks(schemaOf<T>(), backLink.name, target);
    }

private:
    friend class LiveCollection;  // reads keys by class schema
    friend class SchemaMigration; // reads and writes the file's tables by name while it is migrated
    struct Impl;
    struct KeyedRow {
        ObjectKey key = 0;
        StoredRow row;
    };

    explicit Database(std::unique_ptr<Impl> impl);

    static const ClassSchema& schemaNamed(std::string_view className);
    // The names of the class's columns, in its order.
    static std::vector<std::string> columnNames(const ClassSchema& cls);
    template <StoredClass T>
    static const ClassSchema& schemaOf()
    {
        static const ClassSchema& schema = schemaNamed(T::info.name);
        return schema;
    }
    template <StoredClass T>
    static T fromRow(ObjectKey key, const StoredRow& row)
    {
        T object;
        stored::assignRow(object, row);
        object.key = key;
        return object;
    }
    template <StoredClass T>
    static std::vector<T> fromRows(const std::vector<KeyedRow>& rows)
    {
        std::vector<T> objects;
        objects.reserve(rows.size());
        for (const auto& row : rows)
            objects.push_back(fromRow<T>(row.key, row.row));
        return objects;
    }
    [[noreturn]] static void throwObjectNotFound(std::string_view className, ObjectKey key);

    void setUp();
    sqlite::Connection& connection();
    // Live collections of this instance register here, for refresh().
    void registerCollection(std::weak_ptr<LiveCollection> collection);
    // The thread that brings the observed live collections of this instance's
    // file up to date, made at the first call; it stops when the instance goes.
    NotifierThread& notifierThread();
    void runAfterCommit();
    std::uint64_t deletionMarkOf(const ClassSchema& cls) const;
    ObjectKey insertRow(const ClassSchema& cls, const StoredRow& row);
    void pauseSearchIndex(const ClassSchema& cls);
    void resumeSearchIndex(const ClassSchema& cls);
    ObjectKey upsertRow(const ClassSchema& cls, const StoredRow& row, bool replace);
    bool updateRow(const ClassSchema& cls, ObjectKey key, const StoredRow& row, bool writeAll);
    std::optional<StoredRow> readRow(const ClassSchema& cls, ObjectKey key);
    std::optional<ObjectKey> keyForPrimaryKey(const ClassSchema& cls, const StoredValue& value);
    std::unordered_map<std::string, ObjectKey> keysForTextPrimaryKeys(const ClassSchema& cls,
                                                                     const std::vector<std::string>& values);
    bool rowExists(const ClassSchema& cls, ObjectKey key);
    void deleteRows(const ClassSchema& cls, const std::vector<ObjectKey>& keys);
    std::int64_t deleteMatching(const ClassSchema& cls, const StorePredicate& predicate);
    std::vector<KeyedRow> selectRows(const ClassSchema& cls, const StorePredicate& predicate,
                                     const std::vector<SortDescriptor>& sort, std::int64_t limit);
    std::vector<ObjectKey> selectKeys(const ClassSchema& cls, const StorePredicate& predicate,
                                      const std::vector<SortDescriptor>& sort);
    // selectKeys() in two reads: the rows that match, in any order, and then
    // either those rows sorted (a few) or a walk of the order's index over
    // every row that keeps them (many). None when the order has no index to walk.
    std::optional<std::vector<ObjectKey>> selectKeysByWalk(const ClassSchema& cls, const StorePredicate& predicate,
                                                           const std::vector<SortDescriptor>& sort);
    std::int64_t countRows(const ClassSchema& cls, const StorePredicate& predicate);
    // A compiler of the class's predicates whose AND of list tests starts
    // from the smallest list, counted here.
    PredicateCompiler compilerFor(const ClassSchema& cls);
    std::vector<std::unordered_set<ObjectKey>> matchingEach(const ClassSchema& cls, const std::vector<ObjectKey>& keys,
                                                            const std::vector<StorePredicate>& predicates);
    std::vector<KeyedRow> rowsForKeys(const ClassSchema& cls, const std::vector<ObjectKey>& keys);
    std::unordered_map<ObjectKey, std::vector<std::string>> textsForKeys(const ClassSchema& cls,
                                                                         const std::vector<ObjectKey>& keys,
                                                                         const std::vector<std::string>& columns);
    void valuesForKeys(const ClassSchema& cls, const std::vector<ObjectKey>& keys,
                       const std::vector<std::string>& columns,
                       const std::function<void(ObjectKey key, StoredRow& values)>& each);
    std::vector<ObjectKey> listTargets(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey);
    std::unordered_map<ObjectKey, std::vector<ObjectKey>> listTargetsOf(const ClassSchema& owner, std::string_view list,
                                                                        const std::vector<ObjectKey>& owners);
    std::unordered_map<ObjectKey, std::int64_t> listHolderCounts(const ClassSchema& owner, std::string_view list,
                                                                 const std::vector<ObjectKey>& owners,
                                                                 const std::vector<ObjectKey>& targets);
    std::vector<KeyedRow> listRows(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey);
    void listAppend(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey,
                    const std::vector<ObjectKey>& targets);
    void listAppendMany(const ClassSchema& owner, std::string_view list, const std::vector<ListAppend>& appends);
    void listInsert(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey, std::size_t index,
                    ObjectKey target);
    void listRemoveAt(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey, std::size_t index);
    void listRemoveTarget(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey, ObjectKey target);
    void listClear(const ClassSchema& owner, std::string_view list, ObjectKey ownerKey);
    void listRemoveFromEvery(const ClassSchema& owner, std::string_view list, ObjectKey target);
    std::vector<KeyedRow> backLinkRows(const ClassSchema& target, std::string_view backLink, ObjectKey targetKey,
                                       bool withValues);
    std::unordered_map<ObjectKey, std::vector<KeyedRow>> backLinkRowsOf(const ClassSchema& target,
                                                                        std::string_view backLink,
                                                                        const std::vector<ObjectKey>& targetKeys,
                                                                        bool withValues);
    std::int64_t countDanglingBackLinks(const ClassSchema& target, std::string_view backLink, ObjectKey targetKey);

    std::unique_ptr<Impl> impl_;
};

} // namespace glyphora
