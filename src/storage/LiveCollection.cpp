#include "storage/LiveCollection.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "storage/ChangeBus.h"
#include "storage/Database.h"
#include "storage/LibrarySchema.h"
#include "storage/NotifierThread.h"
#include "storage/OrderedKeys.h"
#include "storage/PredicateCompiler.h"
#include "storage/SnapshotDiff.h"
#include "storage/Sqlite.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>

namespace glyphora {

using DbError = Database::DatabaseError;
using ModifiedByClass = std::unordered_map<std::string, std::vector<ObjectKey>>;

struct LiveCollection::Observer {
    explicit Observer(Callback callback) : callback(std::move(callback)) {}
    Callback callback;
    std::atomic<bool> active{true};
    bool initialDelivered = false; // owner thread only
};

struct LiveCollection::Snapshot {
    std::vector<ObjectKey> keys;
    bool valid = true; // false for a back link whose owner is gone
};

// How the collection is read, fixed when it is made; shared with the notifier
// thread, which reads it on its own database instance.
struct LiveCollection::Plan {
    Source source;
    const ClassSchema* cls = nullptr;
    const ClassSchema* ownerClass = nullptr;
    std::string backLinkProperty; // the source's link or list that the back link follows
    bool backLinkViaList = false;
    // The classes whose changes can touch the collection, and those whose
    // modified rows make the collection's objects modified.
    std::set<std::string, std::less<>> relevantClasses;
    std::set<std::string, std::less<>> modifyingClasses;
    // A query whose filter and order read only the class's own properties and
    // properties of the rows its links point to: its result changes only with
    // the class's own rows and those linked rows, so the rows a commit changed
    // (its own, and those that link to a changed row) can be placed in memory
    // (OrderedKeys).
    bool followsRows = false;
    std::vector<bool> ascending; // of each sort property, when followsRows
    // The classes the links of the class point to, when followsRows: deleting
    // one of their rows clears links without telling which rows held them, so
    // such a commit reads the whole result again.
    std::set<std::string, std::less<>> linkedClasses;

    bool isRelevant(const ChangeSet& changes) const
    {
        for (const auto& name : relevantClasses)
            if (!changes.changes(name).isEmpty())
                return true;
        return false;
    }

    Snapshot fetch(Database& db) const
    {
        if (!source.isBackLink())
            return {db.selectKeys(*cls, source.predicate, source.sortedBy), true};
        if (!db.rowExists(*ownerClass, source.owner))
            return {{}, false};
        if (backLinkViaList) {
            Snapshot snapshot;
            for (const auto& row : db.backLinkRows(*ownerClass, source.backLink, source.owner, false))
                snapshot.keys.push_back(row.key);
            return snapshot;
        }
        auto ofOwner = StorePredicate::compare(backLinkProperty, StorePredicate::Operator::equal, source.owner);
        return {db.selectKeys(*cls, source.predicate && ofOwner, source.sortedBy), true};
    }

    // The objects that match with the values of the sort properties: all of
    // them in order, or those among `among` in any order.
    OrderedKeys::Rows orderedRows(Database& db, const std::unordered_set<ObjectKey>* among) const
    {
        PredicateCompiler compiler = db.compilerFor(*cls);
        CompiledSQL where = compiler.compile(source.predicate);
        std::string sql = "SELECT o." + sqlName(LibrarySchema::keyColumn);
        for (const auto& expression : compiler.sortExpressions(source.sortedBy, true))
            sql += ", " + expression;
        sql += " FROM " + sqlName(cls->table) + " AS o WHERE (" + where.sql + ")";
        std::string keys;
        if (among) {
            // Any number of keys travels as one JSON array.
            sql += " AND o." + sqlName(LibrarySchema::keyColumn) + " IN (SELECT value FROM json_each(?))";
            keys = "[";
            for (ObjectKey key : *among)
                keys += (keys.size() > 1 ? "," : "") + std::to_string(key);
            keys += "]";
        } else {
            sql += " " + compiler.orderBy(source.sortedBy);
        }
        auto statement = db.connection().prepare(sql);
        statement.bind(where.bindings);
        if (among)
            statement.bind(static_cast<int>(where.bindings.size()) + 1, keys);
        OrderedKeys::Rows rows;
        const int width = static_cast<int>(source.sortedBy.size());
        while (statement.step()) {
            rows.keys.push_back(statement.columnInt(0));
            for (int i = 1; i <= width; ++i)
                rows.values.push_back(statement.column(i));
        }
        return rows;
    }

    // The keys of the collection's class that were modified themselves or refer
    // to a modified row through a link or a list.
    std::unordered_set<ObjectKey> modifiedKeys(Database& db, const ModifiedByClass& modified) const
    {
        std::unordered_set<ObjectKey> keys;
        auto of = [&](const std::string& className) -> const std::vector<ObjectKey>* {
            auto found = modified.find(className);
            return found == modified.end() || found->second.empty() ? nullptr : &found->second;
        };
        auto asList = [](const std::vector<ObjectKey>& targets) {
            std::vector<PredicateScalar> list(targets.begin(), targets.end());
            return list;
        };
        if (const auto* own = of(cls->name))
            keys.insert(own->begin(), own->end());
        for (const auto& column : cls->columns) {
            if (column.kind != ValueKind::link)
                continue;
            if (const auto* targets = of(column.linkTarget)) {
                auto referring = db.selectKeys(
                    *cls, StorePredicate::compare(column.name, StorePredicate::Operator::in, asList(*targets)), {});
                keys.insert(referring.begin(), referring.end());
            }
        }
        for (const auto& list : cls->lists) {
            if (const auto* targets = of(list.targetClass)) {
                auto listing = db.selectKeys(
                    *cls, StorePredicate::any(list.name, StorePredicate::Operator::in, asList(*targets)), {});
                keys.insert(listing.begin(), listing.end());
            }
        }
        return keys;
    }
};

namespace {

// Whether the key path names a property of the class's own row, or one of a
// row that a link of it points to ("family.sortName").
bool readsRowOrLink(const std::string& keyPath, const ClassSchema& cls)
{
    const auto dot = keyPath.find('.');
    if (dot == std::string::npos)
        return cls.column(keyPath) != nullptr;
    const ColumnSchema* link = cls.column(keyPath.substr(0, dot));
    if (!link || link->kind != ValueKind::link)
        return false;
    const std::string rest = keyPath.substr(dot + 1);
    return rest.find('.') == std::string::npos &&
           LibrarySchema::shared().classNamed(link->linkTarget).column(rest) != nullptr;
}

// Whether the predicate reads nothing but properties of the class's own row
// and of the rows its links point to.
bool readsOwnRow(const StorePredicate& predicate, const ClassSchema& cls)
{
    switch (predicate.kind()) {
    case StorePredicate::Kind::truePredicate:
    case StorePredicate::Kind::falsePredicate:
        return true;
    case StorePredicate::Kind::comparison:
        return predicate.quantifier() == StorePredicate::Quantifier::direct &&
               readsRowOrLink(predicate.keyPath(), cls);
    case StorePredicate::Kind::conjunction:
    case StorePredicate::Kind::disjunction:
    case StorePredicate::Kind::negation:
        return std::all_of(predicate.subpredicates().begin(), predicate.subpredicates().end(),
                           [&](const StorePredicate& part) { return readsOwnRow(part, cls); });
    }
    return false;
}

} // namespace

// What the notifier thread hands to the owner: the collection as of a commit,
// and the change that leads to it from the snapshot the owner holds when it
// takes the handover; none for the first snapshot of an observation.
struct LiveCollection::Handover {
    std::shared_ptr<const Snapshot> snapshot;
    bool first = false;
    CollectionChange::Update update;
    std::unordered_set<ObjectKey> modified; // every key found modified since base
    std::exception_ptr failure;
};

// The collection's side that other threads reach: the change bus calls
// receive() on committing threads (the collection's own listener, and the
// notifier thread's while it is observed), and while the collection is
// observed it is a job of the notifier thread. Everything under `mutex`
// except where said.
struct LiveCollection::Inbox final : NotifierThread::Job {
    std::filesystem::path file;
    std::shared_ptr<const Plan> plan;
    std::weak_ptr<LiveCollection> owner; // locked on the owner's thread only

    std::mutex mutex;
    bool stale = false; // a relevant commit since the owner's own query
    std::uint64_t commits = 0; // counts the relevant commits heard of
    int activeObservers = 0;

    // While observed.
    std::shared_ptr<NotifierThread::Jobs> jobs; // set on the owner's thread at the first observation
    bool attached = false;
    std::uint64_t attachment = 0; // counts attachments and detachments
    bool dirty = false;           // a relevant commit since the last run began
    bool readWhole = false;       // the next run reads the whole result
    ModifiedByClass modified;     // modified rows of the modifying classes, since the last run began
    std::unordered_set<ObjectKey> changedRows; // own rows inserted, modified or deleted, likewise
    std::shared_ptr<const Snapshot> delivered; // what the owner took last in this observation
    // The snapshot delivered before it: the notifier thread lets it go, so that
    // a large snapshot is freed there rather than on the owner's thread.
    std::shared_ptr<const Snapshot> retired;
    std::optional<Handover> pending;           // ready, not yet taken
    std::uint64_t taken = 0;                   // counts handovers taken

    std::optional<OrderedKeys> ordered; // the notifier thread's own

    bool concerns(const ChangeSet& changes) const { return changes.database() == file && plan->isRelevant(changes); }

    // Any committing thread, from the collection's own listener.
    void markStale(const ChangeSet& changes)
    {
        if (!concerns(changes))
            return;
        std::lock_guard lock(mutex);
        stale = true;
        ++commits;
    }

    // Any committing thread, from the notifier thread's listener; true when a run is due.
    bool receive(const ChangeSet& changes) override
    {
        if (!concerns(changes))
            return false;
        std::lock_guard lock(mutex);
        if (!attached)
            return false;
        for (const auto& name : plan->modifyingClasses) {
            const auto& keys = changes.changes(name).modifications;
            if (!keys.empty()) {
                auto& into = modified[name];
                into.insert(into.end(), keys.begin(), keys.end());
            }
        }
        if (plan->followsRows) {
            const auto& own = changes.changes(plan->cls->name);
            for (const auto* keys : {&own.insertions, &own.modifications, &own.deletions})
                changedRows.insert(keys->begin(), keys->end());
            for (const auto& name : plan->linkedClasses)
                if (!changes.changes(name).deletions.empty())
                    readWhole = true;
        }
        dirty = true;
        return true;
    }

    // The main thread.
    void deliver() override
    {
        if (auto collection = owner.lock())
            collection->deliverPending();
    }

    // --- Owner's thread

    // True when it begins an observation.
    bool observerAdded(const std::shared_ptr<Inbox>& self, const std::shared_ptr<NotifierThread::Jobs>& notifierJobs)
    {
        std::lock_guard lock(mutex);
        if (activeObservers++ > 0)
            return false;
        jobs = notifierJobs;
        attached = true;
        ++attachment;
        dirty = true;
        readWhole = true;
        modified.clear();
        changedRows.clear();
        delivered.reset();
        pending.reset();
        jobs->add(self);
        jobs->wake();
        return true;
    }

    // Begins the first observation from the snapshot the owner holds, when no
    // relevant commit came since it read it: the notifier thread compares its
    // first result with that snapshot, and a commit from now on reaches the
    // run as any other. False, and nothing begun, otherwise.
    bool observerAddedFrom(const std::shared_ptr<Inbox>& self,
                           const std::shared_ptr<NotifierThread::Jobs>& notifierJobs,
                           std::shared_ptr<const Snapshot> held)
    {
        std::lock_guard lock(mutex);
        if (activeObservers > 0 || stale || !held)
            return false;
        ++activeObservers;
        jobs = notifierJobs;
        attached = true;
        ++attachment;
        dirty = true;
        readWhole = true;
        modified.clear();
        changedRows.clear();
        delivered = std::move(held);
        pending.reset();
        jobs->add(self);
        jobs->wake();
        return true;
    }

    // Any thread.
    void observerRemoved()
    {
        std::lock_guard lock(mutex);
        if (--activeObservers == 0)
            detach();
    }

    void detach()
    {
        if (!attached)
            return;
        attached = false;
        ++attachment;
        stale = true; // the snapshot the owner holds may be behind
        modified.clear();
        changedRows.clear();
        delivered.reset();
        retired.reset();
        pending.reset();
        jobs->remove(this);
    }

    std::optional<Handover> take()
    {
        std::lock_guard lock(mutex);
        if (!pending)
            return std::nullopt;
        std::optional<Handover> handover = std::move(pending);
        pending.reset();
        if (!handover->failure)
            retired = std::exchange(delivered, handover->snapshot);
        ++taken;
        return handover;
    }

    // --- Notifier thread

    bool run(Database& db) override
    {
        ModifiedByClass modifiedRows;
        std::unordered_set<ObjectKey> changed;
        bool whole = false;
        std::uint64_t runAttachment = 0;
        std::shared_ptr<const Snapshot> done;
        {
            std::lock_guard lock(mutex);
            done = std::move(retired);
            if (!attached || !dirty)
                return false;
            dirty = false;
            modifiedRows.swap(modified);
            changed.swap(changedRows);
            whole = readWhole;
            readWhole = false;
            runAttachment = attachment;
        }
        std::shared_ptr<const Snapshot> fresh;
        std::unordered_set<ObjectKey> modifiedKeys;
        std::exception_ptr failure;
        try {
            // One read transaction: every query of the run sees the same commit.
            sqlite::Connection& connection = db.connection();
            connection.execute("BEGIN");
            try {
                modifiedKeys = plan->modifiedKeys(db, modifiedRows);
                // A row that links to a modified row may have a new place.
                if (plan->followsRows)
                    changed.insert(modifiedKeys.begin(), modifiedKeys.end());
                fresh = std::make_shared<const Snapshot>(read(db, whole, changed));
            } catch (...) {
                if (connection.isInTransaction()) {
                    try {
                        connection.execute("ROLLBACK");
                    } catch (...) { // the query's own error is the one to tell
                    }
                }
                throw;
            }
            connection.execute("COMMIT");
        } catch (...) {
            failure = std::current_exception();
            ordered.reset();
        }
        return publish(runAttachment, std::move(fresh), modifiedKeys, failure);
    }

    bool fail(const std::exception_ptr& failure) override
    {
        std::uint64_t runAttachment = 0;
        {
            std::lock_guard lock(mutex);
            if (!attached || !dirty)
                return false;
            dirty = false;
            runAttachment = attachment;
        }
        return publish(runAttachment, nullptr, {}, failure);
    }

    Snapshot read(Database& db, bool whole, const std::unordered_set<ObjectKey>& changed)
    {
        if (!plan->followsRows)
            return plan->fetch(db);
        // A whole read needs only the keys: the rows' sort values, which place
        // changed rows in memory, are read with the next change, if one comes.
        // Read with the first result they held a list of 100,000 fonts back at
        // its start, and most lists never see a change.
        if (whole) {
            ordered.reset();
            return plan->fetch(db);
        }
        // Placing many rows one by one costs more than reading the result again.
        if (!ordered || changed.size() > ordered->size() / 4) {
            ordered.emplace(plan->ascending);
            ordered->assign(plan->orderedRows(db, nullptr));
        } else if (!changed.empty()) {
            ordered->replace(changed, plan->orderedRows(db, &changed));
        }
        return {ordered->keys(), true};
    }

    // Makes the change from the snapshot the owner holds when it takes it, the
    // one it took last; a handover still waiting leads from that one too and
    // folds into the new one. True when a handover waits for the owner.
    bool publish(std::uint64_t runAttachment, std::shared_ptr<const Snapshot> fresh,
                 const std::unordered_set<ObjectKey>& modifiedKeys, const std::exception_ptr& failure)
    {
        for (;;) {
            std::shared_ptr<const Snapshot> base;
            std::unordered_set<ObjectKey> modifiedSinceBase;
            std::uint64_t takenBefore = 0;
            {
                std::lock_guard lock(mutex);
                if (!attached || attachment != runAttachment)
                    return false; // ended, or begun again with a run of its own
                if (pending && pending->failure)
                    return true; // the observation ends with that error
                base = delivered;
                if (pending)
                    modifiedSinceBase = pending->modified; // a waiting handover leads from it too
                takenBefore = taken;
            }
            Handover handover;
            handover.failure = failure;
            if (!failure) {
                handover.snapshot = fresh;
                handover.first = !base;
                if (base) {
                    modifiedSinceBase.insert(modifiedKeys.begin(), modifiedKeys.end());
                    handover.update = diffSnapshots(base->keys, fresh->keys, modifiedSinceBase);
                    handover.modified = std::move(modifiedSinceBase);
                }
            }
            std::lock_guard lock(mutex);
            if (!attached || attachment != runAttachment)
                return false;
            if (taken != takenBefore)
                continue; // the owner took a handover meanwhile: start from what it holds now
            const bool nothing =
                !failure && base && handover.update.isEmpty() && base->valid == handover.snapshot->valid;
            if (nothing)
                pending.reset();
            else
                pending = std::move(handover);
            return pending.has_value();
        }
    }
};

// --- Making

std::shared_ptr<LiveCollection> LiveCollection::make(std::shared_ptr<Database> database, Source source)
{
    std::shared_ptr<LiveCollection> collection(new LiveCollection(std::move(database), std::move(source)));
    collection->start();
    return collection;
}

LiveCollection::LiveCollection(std::shared_ptr<Database> database, Source source)
    : database_(std::move(database)), source_(std::move(source)), snapshot_(std::make_shared<const Snapshot>())
{
    const LibrarySchema& schema = LibrarySchema::shared();
    auto classNamed = [&](const std::string& name) -> const ClassSchema& {
        try {
            return schema.classNamed(name);
        } catch (const std::out_of_range&) {
            raise(DbError::invalidQuery, "not a stored class: " + name);
        }
    };
    auto plan = std::make_shared<Plan>();
    plan->source = source_;
    plan->cls = &classNamed(source_.className);
    const ClassSchema& cls = *plan->cls;
    if (source_.isBackLink()) {
        plan->ownerClass = &classNamed(source_.ownerClass);
        const BackLinkSchema* backLink = plan->ownerClass->backLink(source_.backLink);
        if (!backLink || backLink->sourceClass != cls.name)
            raise(DbError::invalidQuery,
                  source_.ownerClass + " has no back link " + source_.backLink + " to " + source_.className);
        plan->backLinkProperty = backLink->sourceProperty;
        plan->backLinkViaList = backLink->viaList;
        if (plan->backLinkViaList && (source_.predicate != StorePredicate() || !source_.sortedBy.empty()))
            raise(DbError::invalidQuery, "the back link " + source_.backLink + " keeps the order of its list");
    }
    // Unknown key paths fail here rather than at the first read.
    PredicateCompiler compiler(cls);
    compiler.compile(source_.predicate);
    compiler.orderBy(source_.sortedBy);

    plan->relevantClasses.insert(cls.name);
    plan->modifyingClasses.insert(cls.name);
    for (const auto& column : cls.columns)
        if (column.kind == ValueKind::link) {
            plan->relevantClasses.insert(column.linkTarget);
            plan->modifyingClasses.insert(column.linkTarget);
        }
    for (const auto& list : cls.lists) {
        plan->relevantClasses.insert(list.targetClass);
        plan->modifyingClasses.insert(list.targetClass);
    }
    for (const auto& backLink : cls.backLinks)
        plan->relevantClasses.insert(backLink.sourceClass);
    if (plan->ownerClass)
        plan->relevantClasses.insert(plan->ownerClass->name);

    plan->followsRows = !source_.isBackLink() && readsOwnRow(source_.predicate, cls) &&
                        std::all_of(source_.sortedBy.begin(), source_.sortedBy.end(),
                                    [&](const SortDescriptor& sort) { return readsRowOrLink(sort.keyPath, cls); });
    for (const auto& sort : source_.sortedBy)
        plan->ascending.push_back(sort.ascending);
    if (plan->followsRows)
        for (const auto& column : cls.columns)
            if (column.kind == ValueKind::link)
                plan->linkedClasses.insert(column.linkTarget);
    plan_ = std::move(plan);
}

void LiveCollection::start()
{
    auto inbox = std::make_shared<Inbox>();
    inbox->file = database_->file();
    inbox->plan = plan_;
    inbox->owner = weak_from_this();
    inbox_ = inbox;
    listener_ = ChangeBus::shared().subscribe([inbox](const ChangeSet& changes) { inbox->markStale(changes); });
    database_->registerCollection(weak_from_this());
}

LiveCollection::~LiveCollection()
{
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->detach();
    }
    // A list of thousands of rows takes a millisecond or more to free (the
    // notifier thread's ordered copy holds each row's sort values, the
    // places one node a row), and the last owner is most often the main
    // thread replacing the list with a search keystroke's: a worker frees
    // them. The listener's callback holds the inbox too, so it goes first.
    const std::size_t rows = std::max(snapshot_ ? snapshot_->keys.size() : 0, positions_ ? positions_->size() : 0);
    if (rows > 256) {
        listener_.reset();
        DispatchQueue::global(QualityOfService::background)
            .async([inbox = std::move(inbox_), positions = std::move(positions_),
                    snapshot = std::move(snapshot_)]() mutable {
                positions.reset();
                snapshot.reset();
                inbox.reset();
            });
    }
}

// --- Reading

void LiveCollection::ensureCurrent()
{
    if (!loaded_) {
        refresh(); // observed too, until the notifier thread's first snapshot arrives
        return;
    }
    bool stale = false;
    {
        std::lock_guard lock(inbox_->mutex);
        // Observed, the snapshot changes only when a change is delivered.
        stale = inbox_->activeObservers == 0 && inbox_->stale;
    }
    if (stale)
        refresh();
}

void LiveCollection::refresh()
{
    // When the query fails, the snapshot stays as it was and the next read tries again.
    auto markStale = [&] {
        std::lock_guard lock(inbox_->mutex);
        inbox_->stale = true;
    };
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->stale = false;
    }
    try {
        snapshot_ = std::make_shared<const Snapshot>(plan_->fetch(*database_));
        ++readVersion_;
        loaded_ = true;
        positions_.reset();
    } catch (const std::exception& error) {
        Logger::warning({"Reading a live collection failed", error.what()});
        markStale();
    } catch (...) {
        Logger::warning({"Reading a live collection failed"});
        markStale();
    }
}

std::size_t LiveCollection::count()
{
    ensureCurrent();
    return snapshot_->keys.size();
}

const std::vector<ObjectKey>& LiveCollection::keys()
{
    ensureCurrent();
    return snapshot_->keys;
}

ObjectKey LiveCollection::keyAt(std::size_t position)
{
    ensureCurrent();
    const auto& keys = snapshot_->keys;
    if (position >= keys.size())
        raise(DbError::indexOutOfRange,
              "position " + std::to_string(position) + " in a collection of " + std::to_string(keys.size()));
    return keys[position];
}

std::optional<std::size_t> LiveCollection::position(ObjectKey key)
{
    ensureCurrent();
    if (!positions_) {
        const auto& keys = snapshot_->keys;
        positions_.emplace();
        positions_->reserve(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i)
            positions_->emplace(keys[i], i); // the first occurrence stays
    }
    auto found = positions_->find(key);
    if (found == positions_->end())
        return std::nullopt;
    return found->second;
}

bool LiveCollection::isValid()
{
    ensureCurrent();
    return snapshot_->valid;
}

// --- Delivering

void LiveCollection::deliverPending()
{
    const auto self = shared_from_this(); // an observer may release the last owner
    if (auto handover = inbox_->take())
        apply(*handover);
}

void LiveCollection::apply(Handover& handover)
{
    const auto observers = observers_;
    if (handover.failure) {
        for (const auto& observer : observers)
            fail(observer, handover.failure);
        return;
    }
    snapshot_ = std::move(handover.snapshot);
    ++readVersion_;
    loaded_ = true;
    synced_ = true;
    positions_.reset();
    if (!handover.first && !handover.update.isEmpty()) {
        const auto change = CollectionChange::update(std::move(handover.update));
        for (const auto& observer : observers)
            if (observer->initialDelivered && observer->active.load())
                deliver(observer, change);
    }
    // Observers waiting for the first snapshot load this one whole.
    for (const auto& observer : observers)
        if (!observer->initialDelivered && observer->active.load()) {
            observer->initialDelivered = true;
            deliver(observer, CollectionChange::initial());
        }
}

std::shared_ptr<LiveCollection::Observer> LiveCollection::addObserver(Callback callback)
{
    std::erase_if(observers_, [](const std::shared_ptr<Observer>& observer) { return !observer->active.load(); });
    auto observer = std::make_shared<Observer>(std::move(callback));
    observers_.push_back(observer);
    return observer;
}

void LiveCollection::deliverInitialLater(const std::shared_ptr<Observer>& observer)
{
    DispatchQueue::main().async([weak = weak_from_this(), weakObserver = std::weak_ptr(observer)] {
        auto collection = weak.lock();
        auto observer = weakObserver.lock();
        if (collection && observer)
            collection->deliverInitial(observer);
    });
}

void LiveCollection::deliverInitial(const std::shared_ptr<Observer>& observer)
{
    const auto self = shared_from_this();
    if (!observer->active.load() || observer->initialDelivered)
        return;
    deliverPending(); // what the notifier thread has ready comes first
    // Before the first snapshot of the notifier thread, that snapshot brings the initial.
    if (!synced_ || !observer->active.load() || observer->initialDelivered)
        return;
    observer->initialDelivered = true;
    deliver(observer, CollectionChange::initial());
}

// A failed query ends the observation after telling it why.
void LiveCollection::fail(const std::shared_ptr<Observer>& observer, const std::exception_ptr& failure)
{
    if (!observer->active.load())
        return;
    deliver(observer, CollectionChange::error(failure));
    if (observer->active.exchange(false))
        observerEnded();
}

void LiveCollection::deliver(const std::shared_ptr<Observer>& observer, const CollectionChange& change)
{
    try {
        observer->callback(change);
    } catch (const std::exception& error) {
        Logger::error({"Live collection observer failed", error.what()});
    } catch (...) {
        Logger::error({"Live collection observer failed"});
    }
}

std::shared_ptr<NotificationToken> LiveCollection::observe(Callback callback)
{
    assertMainThread("observing a stored collection");
    auto observer = addObserver(std::move(callback));
    // A new observation starts from the notifier thread's first snapshot.
    if (inbox_->observerAdded(inbox_, database_->notifierThread().jobs()))
        synced_ = false;
    deliverInitialLater(observer);
    return std::shared_ptr<NotificationToken>(new NotificationToken(shared_from_this(), observer));
}

std::uint64_t LiveCollection::readVersion()
{
    ensureCurrent();
    return readVersion_;
}

std::shared_ptr<NotificationToken> LiveCollection::observeFromRead(std::uint64_t version, Callback callback)
{
    assertMainThread("observing a stored collection");
    if (!loaded_ || version != readVersion_)
        return nullptr;
    if (!inbox_->observerAddedFrom(inbox_, database_->notifierThread().jobs(), snapshot_))
        return nullptr;
    auto observer = addObserver(std::move(callback));
    // The reader holds this snapshot: it follows from it, with no initial.
    observer->initialDelivered = true;
    // The snapshot is the one the notifier thread compares with: a later
    // observer's initial need not wait for its first run.
    synced_ = true;
    return std::shared_ptr<NotificationToken>(new NotificationToken(shared_from_this(), observer));
}

std::shared_ptr<NotificationToken> LiveCollection::observeFromReadNow(Callback callback)
{
    assertMainThread("observing a stored collection");
    ensureCurrent();
    if (!loaded_ || !inbox_->observerAddedFrom(inbox_, database_->notifierThread().jobs(), snapshot_))
        return observe(std::move(callback));
    auto observer = addObserver(std::move(callback));
    // The notifier thread compares with this snapshot: the initial need not
    // wait for its first run, and changes reach the observer only after it.
    synced_ = true;
    deliverInitialLater(observer);
    return std::shared_ptr<NotificationToken>(new NotificationToken(shared_from_this(), observer));
}

void LiveCollection::readElsewhere(std::function<void(ElsewhereRead)> done)
{
    assertMainThread("reading a stored collection elsewhere");
    ElsewhereRead read;
    {
        std::lock_guard lock(inbox_->mutex);
        read.commitsBefore = inbox_->commits;
    }
    // Announced, so that a pump by hand waits for the read as for the notifier thread's.
    auto announcement = std::make_shared<MainQueueAnnouncement>(announceMainQueueWork());
    DispatchQueue::global(QualityOfService::userInitiated)
        .async([plan = plan_, configuration = database_->configuration(), read = std::move(read),
                done = std::move(done), announcement]() mutable {
            try {
                // This thread's own connection: the collection's instance belongs to the main thread.
                read.snapshot = std::make_shared<const Snapshot>(plan->fetch(*Database::open(configuration)));
            } catch (const std::exception& error) {
                Logger::warning({"Reading a live collection elsewhere failed", error.what()});
            } catch (...) {
                Logger::warning({"Reading a live collection elsewhere failed"});
            }
            DispatchQueue::main().async(
                [read = std::move(read), done = std::move(done)]() mutable { done(std::move(read)); });
            announcement->reset();
        });
}

std::shared_ptr<NotificationToken> LiveCollection::observeFromElsewhereRead(ElsewhereRead read, Callback callback)
{
    assertMainThread("observing a stored collection");
    {
        std::lock_guard lock(inbox_->mutex);
        // Observers hold positions in the snapshot they were given: it stays.
        if (!read.snapshot || inbox_->commits != read.commitsBefore || inbox_->activeObservers > 0)
            read.snapshot.reset();
        else
            inbox_->stale = false; // the read is as current as a query of this thread's
    }
    if (!read.snapshot)
        return observe(std::move(callback));
    snapshot_ = std::move(read.snapshot);
    ++readVersion_;
    loaded_ = true;
    positions_.reset();
    return observeFromReadNow(std::move(callback));
}

std::uint64_t LiveCollection::commitsHeard() const
{
    std::lock_guard lock(inbox_->mutex);
    return inbox_->commits;
}

void LiveCollection::observerEnded() { inbox_->observerRemoved(); }

// --- Tokens

void NotificationToken::invalidate()
{
    if (observer_ && observer_->active.exchange(false))
        collection_->observerEnded();
}

bool NotificationToken::isValid() const { return observer_ && observer_->active.load(); }

} // namespace glyphora
