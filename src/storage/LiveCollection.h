#pragma once
// A live collection of stored objects of one class: the objects a query
// selects, in its order, or the objects that refer to one owner through a
// back link, in the database's order of that back link (an object listed
// twice by a list appears twice). It belongs to the thread whose database
// instance it reads.
//
// It holds a snapshot of the objects' keys, which count(), keys() and the
// positions read. Unobserved, the snapshot is brought up to date on the first
// read after a committed change that can touch it. Observed (observe(), on the
// main thread), the main thread does not run its query (unless it reads the
// collection before the first snapshot has come): the notifier thread of the
// library file (see NotifierThread) runs it after each relevant commit,
// on a database instance of its own, and compares the result with the
// snapshot last delivered; the main queue then receives the finished change
// with the snapshot it belongs to, and the collection takes on that snapshot
// exactly when it hands the change to its observers as the positions that
// were deleted, inserted and modified. Positions stay valid until that
// delivery. Commits that follow one another before the main queue takes their
// change arrive as one change from the snapshot it holds. Each observer first
// receives an initial change of its own, on the main queue, once the notifier
// thread has read the collection.
//
// A query whose filter and order read only properties of its own class, or
// of the rows its links point to, follows the rows that commits inserted,
// changed or deleted (and the rows linking to a changed row) without running
// the whole query again; others run it again.
//
// A change is relevant when it touches the class, a class it links to or
// lists, or a class that links to it. An object counts as modified when its
// row or its lists changed, or a row it links to or lists was modified.
// Observers are told only of non-empty updates, and only of commits: a
// rolled-back write reaches nobody.

#include "foundation/StorePredicate.h"
#include "storage/CollectionChange.h"
#include "storage/Query.h"
#include "storage/StoredObject.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace glyphora {

class Database;
class NotificationToken;

class LiveCollection : public std::enable_shared_from_this<LiveCollection> {
public:
    // What the collection holds; it can be sent to another thread and opened
    // there again (see DatabaseCollectionResolver).
    struct Source {
        std::string className;
        StorePredicate predicate = {};
        std::vector<SortDescriptor> sortedBy = {};
        // A back link: the objects of className that refer to `owner`, an object
        // of ownerClass, through its back link `backLink`. Empty for a query.
        std::string ownerClass = {};
        std::string backLink = {};
        ObjectKey owner = 0;

        bool isBackLink() const { return !backLink.empty(); }
        bool operator==(const Source&) const = default;
    };

    using Callback = std::function<void(const CollectionChange&)>;
    struct Observer;

    // A collection over the source on the database instance. An unknown class,
    // key path or back link throws Database::DatabaseError::invalidQuery; so
    // does a filter or a sort on a back link through a list.
    static std::shared_ptr<LiveCollection> make(std::shared_ptr<Database> database, Source source);

    virtual ~LiveCollection();
    LiveCollection(const LiveCollection&) = delete;
    LiveCollection& operator=(const LiveCollection&) = delete;

    const std::shared_ptr<Database>& database() const { return database_; }
    const Source& source() const { return source_; }

    std::size_t count();
    bool isEmpty() { return count() == 0; }
    // The snapshot; the reference lasts until the snapshot next changes.
    const std::vector<ObjectKey>& keys();
    // Throws Database::DatabaseError::indexOutOfRange beyond count().
    ObjectKey keyAt(std::size_t position);
    // The first position of the object; none when the collection does not hold it.
    std::optional<std::size_t> position(ObjectKey key);
    // False for a back link whose owner is no longer stored; it is then empty.
    bool isValid();

    // Counts the commits that can touch the collection heard of so far, on
    // any thread (a commit is heard once it is in the file): a reader of its
    // objects elsewhere can tell whether one came since its read began.
    std::uint64_t commitsHeard() const;

    // Starts an observation, on the main thread. Changes reach the callback on
    // the main queue for as long as the token is held and not invalidated; the
    // token keeps the collection alive. When a query fails, the callback
    // receives the error and nothing more.
    [[nodiscard]] std::shared_ptr<NotificationToken> observe(Callback callback);
    // Counts the snapshots the collection has held: a reader that reads it
    // with its rows knows whether the snapshot changed since. Reading it
    // brings an unobserved collection up to date first.
    std::uint64_t readVersion();
    // Starts the first observation of the collection from the snapshot read
    // as `version` (readVersion()), when that is still the snapshot and no
    // relevant commit came since: the callback then receives no initial, only
    // the changes after that snapshot, so that a reader that has already
    // shown the collection follows it without reading it again. Returns none,
    // and starts nothing, when it cannot (the collection is observed already,
    // or changed since).
    [[nodiscard]] std::shared_ptr<NotificationToken> observeFromRead(std::uint64_t version, Callback callback);
    // observe(), with the initial state read on this thread now rather than
    // by the notifier thread's first run: the initial comes on the main queue
    // at once, and the notifier thread follows from this read. A large
    // collection's first read there, with every row's sort values, kept its
    // observers waiting. Falls back to observe() when the collection is
    // observed already.
    [[nodiscard]] std::shared_ptr<NotificationToken> observeFromReadNow(Callback callback);

    // A read of the collection made on another thread, for
    // observeFromElsewhereRead().
    struct ElsewhereRead;
    // Reads the collection on a worker, on a connection of its own, and hands
    // the read to `done` on the main queue: the main thread runs no query
    // (a search keystroke's new set was read there while the window waited).
    void readElsewhere(std::function<void(ElsewhereRead)> done);
    // observeFromReadNow() with that read as the initial state, when no commit
    // that can touch the collection came since it began and the collection is
    // not observed already; otherwise as observe() (the notifier thread reads
    // it; a failed read is met there too).
    [[nodiscard]] std::shared_ptr<NotificationToken> observeFromElsewhereRead(ElsewhereRead read, Callback callback);

protected:
    LiveCollection(std::shared_ptr<Database> database, Source source);
    // Connects the collection to the change bus; called once by its maker.
    void start();

private:
    friend class NotificationToken;
    friend class Database; // deliverPending()
    struct Plan;
    struct Snapshot;
    struct Handover;
    struct Inbox;

    void ensureCurrent();
    // Runs the query on this thread, for a read.
    void refresh();
    // Takes on the change that the notifier thread has ready, if any, and tells the observers.
    void deliverPending();
    void apply(Handover& handover);
    // A new observer of the callback, the ended ones dropped.
    std::shared_ptr<Observer> addObserver(Callback callback);
    void deliverInitial(const std::shared_ptr<Observer>& observer);
    // deliverInitial() on the main queue, while both are still there.
    void deliverInitialLater(const std::shared_ptr<Observer>& observer);
    void deliver(const std::shared_ptr<Observer>& observer, const CollectionChange& change);
    void fail(const std::shared_ptr<Observer>& observer, const std::exception_ptr& failure);
    // Any thread.
    void observerEnded();

    std::shared_ptr<Database> database_;
    Source source_;
    std::shared_ptr<const Plan> plan_; // shared with the notifier thread, never changed

    std::shared_ptr<const Snapshot> snapshot_;
    bool loaded_ = false;
    bool synced_ = false; // the snapshot came from the notifier thread since the observation began
    std::uint64_t readVersion_ = 0; // counts the snapshots held
    std::optional<std::unordered_map<ObjectKey, std::size_t>> positions_;

    std::vector<std::shared_ptr<Observer>> observers_;
    std::shared_ptr<Inbox> inbox_;
    std::shared_ptr<void> listener_;
};

struct LiveCollection::ElsewhereRead {
    std::shared_ptr<const Snapshot> snapshot; // none when the read failed
    std::uint64_t commitsBefore = 0;
};

// The handle of one observation. Destroying it ends the observation;
// invalidate() ends it at once and may be called from any thread.
class NotificationToken {
public:
    ~NotificationToken() { invalidate(); }
    NotificationToken(const NotificationToken&) = delete;
    NotificationToken& operator=(const NotificationToken&) = delete;

    void invalidate();
    bool isValid() const;

private:
    friend class LiveCollection;
    NotificationToken(std::shared_ptr<LiveCollection> collection, std::shared_ptr<LiveCollection::Observer> observer)
        : collection_(std::move(collection)), observer_(std::move(observer)) {}

    std::shared_ptr<LiveCollection> collection_;
    std::shared_ptr<LiveCollection::Observer> observer_;
};

} // namespace glyphora
