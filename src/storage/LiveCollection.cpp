#include "storage/LiveCollection.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/dispatch/MainQueue.h"
#include "storage/ChangeBus.h"
#include "storage/Database.h"
#include "storage/LibrarySchema.h"
#include "storage/PredicateCompiler.h"
#include "storage/SnapshotDiff.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <unordered_set>

namespace glyphora {

using DbError = Database::DatabaseError;

struct LiveCollection::Observer {
    explicit Observer(Callback callback) : callback(std::move(callback)) {}
    Callback callback;
    std::atomic<bool> active{true};
    bool initialDelivered = false; // owner thread only
};

// What reaches the collection from committing threads: filled by the change
// bus listener on any thread, emptied on the collection's own thread.
struct LiveCollection::Inbox {
    std::filesystem::path file;
    // Fixed at start: the classes whose changes can touch the collection, and
    // those whose modified rows make the collection's objects modified.
    std::set<std::string, std::less<>> relevantClasses;
    std::set<std::string, std::less<>> modifyingClasses;
    std::weak_ptr<LiveCollection> owner;

    std::mutex mutex;
    bool stale = false;        // a relevant commit since the snapshot was taken
    bool deliveryPosted = false;
    std::unordered_map<std::string, std::vector<ObjectKey>> modified; // by class, since the last delivery
    std::atomic<int> activeObservers{0};

    bool isRelevant(const ChangeSet& changes) const
    {
        for (const auto& name : relevantClasses)
            if (!changes.changes(name).isEmpty())
                return true;
        return false;
    }

    void receive(const ChangeSet& changes)
    {
        if (changes.database() != file || !isRelevant(changes))
            return;
        bool post = false;
        {
            std::lock_guard lock(mutex);
            stale = true;
            if (activeObservers.load() > 0) {
                for (const auto& name : modifyingClasses) {
                    const auto& keys = changes.changes(name).modifications;
                    if (!keys.empty()) {
                        auto& into = modified[name];
                        into.insert(into.end(), keys.begin(), keys.end());
                    }
                }
                post = !deliveryPosted;
                deliveryPosted = true;
            }
        }
        if (post)
            DispatchQueue::main().async([weak = owner] {
                if (auto collection = weak.lock())
                    collection->deliverPending();
            });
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
    : database_(std::move(database)), source_(std::move(source))
{
    const LibrarySchema& schema = LibrarySchema::shared();
    auto classNamed = [&](const std::string& name) -> const ClassSchema& {
        try {
            return schema.classNamed(name);
        } catch (const std::out_of_range&) {
            raise(DbError::invalidQuery, "not a stored class: " + name);
        }
    };
    class_ = &classNamed(source_.className);
    if (source_.isBackLink()) {
        ownerClass_ = &classNamed(source_.ownerClass);
        const BackLinkSchema* backLink = ownerClass_->backLink(source_.backLink);
        if (!backLink || backLink->sourceClass != class_->name)
            raise(DbError::invalidQuery,
                  source_.ownerClass + " has no back link " + source_.backLink + " to " + source_.className);
        backLinkProperty_ = backLink->sourceProperty;
        backLinkViaList_ = backLink->viaList;
        if (backLinkViaList_ && (source_.predicate != StorePredicate() || !source_.sortedBy.empty()))
            raise(DbError::invalidQuery, "the back link " + source_.backLink + " keeps the order of its list");
    }
    // Unknown key paths fail here rather than at the first read.
    PredicateCompiler compiler(*class_);
    compiler.compile(source_.predicate);
    compiler.orderBy(source_.sortedBy);
}

void LiveCollection::start()
{
    auto inbox = std::make_shared<Inbox>();
    inbox->file = database_->file();
    inbox->owner = weak_from_this();
    inbox->relevantClasses.insert(class_->name);
    inbox->modifyingClasses.insert(class_->name);
    for (const auto& column : class_->columns)
        if (column.kind == ValueKind::link) {
            inbox->relevantClasses.insert(column.linkTarget);
            inbox->modifyingClasses.insert(column.linkTarget);
        }
    for (const auto& list : class_->lists) {
        inbox->relevantClasses.insert(list.targetClass);
        inbox->modifyingClasses.insert(list.targetClass);
    }
    for (const auto& backLink : class_->backLinks)
        inbox->relevantClasses.insert(backLink.sourceClass);
    if (ownerClass_)
        inbox->relevantClasses.insert(ownerClass_->name);
    inbox_ = inbox;
    listener_ = ChangeBus::shared().subscribe([inbox](const ChangeSet& changes) { inbox->receive(changes); });
    database_->registerCollection(weak_from_this());
}

LiveCollection::~LiveCollection() = default;

// --- Reading

void LiveCollection::ensureCurrent()
{
    if (!loaded_) {
        refresh();
        return;
    }
    // Observed, the snapshot changes only when a change is delivered.
    if (inbox_->activeObservers.load() > 0)
        return;
    bool stale = false;
    {
        std::lock_guard lock(inbox_->mutex);
        stale = inbox_->stale;
    }
    if (stale)
        refresh();
}

std::size_t LiveCollection::count()
{
    ensureCurrent();
    return keys_.size();
}

const std::vector<ObjectKey>& LiveCollection::keys()
{
    ensureCurrent();
    return keys_;
}

ObjectKey LiveCollection::keyAt(std::size_t position)
{
    ensureCurrent();
    if (position >= keys_.size())
        raise(DbError::indexOutOfRange,
              "position " + std::to_string(position) + " in a collection of " + std::to_string(keys_.size()));
    return keys_[position];
}

std::optional<std::size_t> LiveCollection::position(ObjectKey key)
{
    ensureCurrent();
    if (!positions_) {
        positions_.emplace();
        positions_->reserve(keys_.size());
        for (std::size_t i = 0; i < keys_.size(); ++i)
            positions_->emplace(keys_[i], i); // the first occurrence stays
    }
    auto found = positions_->find(key);
    if (found == positions_->end())
        return std::nullopt;
    return found->second;
}

bool LiveCollection::isValid()
{
    ensureCurrent();
    return valid_;
}

std::vector<ObjectKey> LiveCollection::fetch()
{
    Database& db = *database_;
    if (!source_.isBackLink())
        return db.selectKeys(*class_, source_.predicate, source_.sortedBy);
    if (!db.rowExists(*ownerClass_, source_.owner)) {
        valid_ = false;
        return {};
    }
    valid_ = true;
    if (backLinkViaList_) {
        std::vector<ObjectKey> keys;
        for (const auto& row : db.backLinkRows(*ownerClass_, source_.backLink, source_.owner, false))
            keys.push_back(row.key);
        return keys;
    }
    auto ofOwner = StorePredicate::compare(backLinkProperty_, StorePredicate::Operator::equal, source_.owner);
    return db.selectKeys(*class_, source_.predicate && ofOwner, source_.sortedBy);
}

// The keys of the collection's class that were modified themselves or refer
// to a modified row through a link or a list.
std::vector<ObjectKey>
LiveCollection::modifiedKeys(const std::unordered_map<std::string, std::vector<ObjectKey>>& modified)
{
    std::vector<ObjectKey> keys;
    auto of = [&](const std::string& className) -> const std::vector<ObjectKey>* {
        auto found = modified.find(className);
        return found == modified.end() || found->second.empty() ? nullptr : &found->second;
    };
    auto asList = [](const std::vector<ObjectKey>& targets) {
        std::vector<PredicateScalar> list(targets.begin(), targets.end());
        return list;
    };
    if (const auto* own = of(class_->name))
        keys.insert(keys.end(), own->begin(), own->end());
    for (const auto& column : class_->columns) {
        if (column.kind != ValueKind::link)
            continue;
        if (const auto* targets = of(column.linkTarget)) {
            auto referring = database_->selectKeys(
                *class_, StorePredicate::compare(column.name, StorePredicate::Operator::in, asList(*targets)), {});
            keys.insert(keys.end(), referring.begin(), referring.end());
        }
    }
    for (const auto& list : class_->lists) {
        if (const auto* targets = of(list.targetClass)) {
            auto listing = database_->selectKeys(
                *class_, StorePredicate::any(list.name, StorePredicate::Operator::in, asList(*targets)), {});
            keys.insert(keys.end(), listing.begin(), listing.end());
        }
    }
    return keys;
}

// --- Delivering

std::exception_ptr LiveCollection::refresh()
{
    std::unordered_map<std::string, std::vector<ObjectKey>> modified;
    {
        std::lock_guard lock(inbox_->mutex);
        inbox_->stale = false;
        modified.swap(inbox_->modified);
    }
    std::vector<ObjectKey> fresh;
    std::unordered_set<ObjectKey> modifiedSet;
    try {
        fresh = fetch();
        if (loaded_) {
            auto keys = modifiedKeys(modified);
            modifiedSet.insert(keys.begin(), keys.end());
        }
    } catch (...) {
        auto failure = std::current_exception();
        {
            std::lock_guard lock(inbox_->mutex);
            inbox_->stale = true; // an unobserved read tries again
        }
        const auto observers = observers_;
        for (const auto& observer : observers)
            if (observer->initialDelivered)
                fail(observer, failure);
        return failure;
    }
    if (!loaded_) {
        keys_ = std::move(fresh);
        loaded_ = true;
        positions_.reset();
        return nullptr;
    }
    CollectionChange::Update update = diffSnapshots(keys_, fresh, modifiedSet);
    if (fresh != keys_)
        positions_.reset();
    keys_ = std::move(fresh);
    if (update.isEmpty())
        return nullptr;
    const auto change = CollectionChange::update(std::move(update));
    const auto observers = observers_;
    for (const auto& observer : observers)
        if (observer->initialDelivered && observer->active.load())
            deliver(observer, change);
    return nullptr;
}

bool LiveCollection::takeStale()
{
    std::lock_guard lock(inbox_->mutex);
    inbox_->deliveryPosted = false;
    return inbox_->stale;
}

void LiveCollection::deliverPending()
{
    const auto self = shared_from_this(); // an observer may release the last owner
    if (takeStale() || !loaded_)
        refresh();
}

void LiveCollection::deliverIfObserved()
{
    if (inbox_->activeObservers.load() == 0 || !loaded_)
        return;
    const auto self = shared_from_this(); // an observer may release the last owner
    if (takeStale())
        refresh();
}

void LiveCollection::deliverInitial(const std::shared_ptr<Observer>& observer)
{
    const auto self = shared_from_this();
    if (!observer->active.load() || observer->initialDelivered)
        return;
    // The initial state is the current one: bring everyone up to date first.
    if (takeStale() || !loaded_) {
        if (auto failure = refresh()) {
            fail(observer, failure);
            return;
        }
    }
    if (!observer->active.load())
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
    std::erase_if(observers_, [](const std::shared_ptr<Observer>& observer) { return !observer->active.load(); });
    auto observer = std::make_shared<Observer>(std::move(callback));
    observers_.push_back(observer);
    inbox_->activeObservers.fetch_add(1);
    DispatchQueue::main().async([weak = weak_from_this(), weakObserver = std::weak_ptr(observer)] {
        auto collection = weak.lock();
        auto observer = weakObserver.lock();
        if (collection && observer)
            collection->deliverInitial(observer);
    });
    return std::shared_ptr<NotificationToken>(new NotificationToken(shared_from_this(), observer));
}

void LiveCollection::observerEnded() { inbox_->activeObservers.fetch_sub(1); }

// --- Tokens

void NotificationToken::invalidate()
{
    if (observer_ && observer_->active.exchange(false))
        collection_->observerEnded();
}

bool NotificationToken::isValid() const { return observer_ && observer_->active.load(); }

} // namespace glyphora
