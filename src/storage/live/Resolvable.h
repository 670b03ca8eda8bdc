#pragma once
// Handing stored objects to another thread. Records belong to the database
// instance, and so the thread, that read them; work elsewhere receives a
// resolvable made on the sending thread (the objects' keys, their primary
// keys, or the description of a live collection) and calls resolve() on the
// receiving thread, which opens that thread's own instance and reads the
// objects again. resolve() never throws: it returns the objects or the error.

#include "foundation/NilError.h"
#include "foundation/Result.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/live/StoredCollection.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

template <typename R>
class Resolvable {
public:
    using Resolved = R;
    virtual ~Resolvable() = default;
    virtual Result<R> resolve() const = 0;
};

// Any resolvable of the value R behind one type; safe to send to another thread.
template <typename R>
class AnyResolvable final : public Resolvable<R> {
public:
    template <typename Concrete>
        requires std::derived_from<Concrete, Resolvable<R>>
    explicit AnyResolvable(Concrete resolvable)
        : doResolve([kept = std::move(resolvable)] { return kept.resolve(); }) {}

    Result<R> resolve() const override { return doResolve(); }

    std::function<Result<R>()> doResolve;
};

namespace resolving {

// This thread's instance for the configuration, or for the default one.
inline std::shared_ptr<Database> open(const std::optional<DatabaseConfiguration>& config)
{
    return config ? Database::open(*config) : Database::open();
}

template <typename R, typename F>
Result<R> capture(F&& body)
{
    try {
        return body();
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace resolving

// A live collection (a query or a back link): resolved, the same collection
// on the receiving thread's instance; empty when the back link's owner is gone.
template <StoredClass T>
class DatabaseCollectionResolver final : public Resolvable<StoredCollection<T>> {
public:
    DatabaseCollectionResolver(LiveCollection::Source ref, std::optional<DatabaseConfiguration> config = std::nullopt)
        : ref(std::move(ref)), config(std::move(config)) {}

    Result<StoredCollection<T>> resolve() const override
    {
        return resolving::capture<StoredCollection<T>>([&] {
            auto database = resolving::open(config);
            return StoredCollection<T>(LiveResults<T>::make(std::move(database), ref));
        });
    }

    LiveCollection::Source ref;
    std::optional<DatabaseConfiguration> config;
};

// Objects by their keys: resolved, those still stored, in the order given.
template <StoredClass T>
class DatabaseObjectResolver final : public Resolvable<StoredCollection<T>> {
public:
    DatabaseObjectResolver(std::vector<ObjectKey> objects, std::optional<DatabaseConfiguration> config = std::nullopt)
        : objects(std::move(objects)), config(std::move(config)) {}

    Result<StoredCollection<T>> resolve() const override
    {
        return resolving::capture<StoredCollection<T>>([&] {
            auto database = resolving::open(config);
            return StoredCollection<T>(database->template objects<T>(objects));
        });
    }

    std::vector<ObjectKey> objects;
    std::optional<DatabaseConfiguration> config;
};

// Objects by primary key: resolved, those found, in the order of the ids.
template <StoredClass T>
class DatabaseIDResolver final : public Resolvable<StoredCollection<T>> {
public:
    DatabaseIDResolver(std::vector<std::string> ids, std::optional<DatabaseConfiguration> config = std::nullopt)
        : ids(std::move(ids)), config(std::move(config)) {}

    Result<StoredCollection<T>> resolve() const override
    {
        return resolving::capture<StoredCollection<T>>([&] {
            auto database = resolving::open(config);
            std::vector<T> found;
            for (const auto& id : ids)
                if (auto object = database->template objectForPrimaryKey<T>(id))
                    found.push_back(std::move(*object));
            return StoredCollection<T>(std::move(found));
        });
    }

    std::vector<std::string> ids;
    std::optional<DatabaseConfiguration> config;
};

// One object by primary key: resolved, the object, or a NilError when none has the key.
template <StoredClass T>
class DatabaseSingleIDResolver final : public Resolvable<T> {
public:
    DatabaseSingleIDResolver(std::string id, std::optional<DatabaseConfiguration> config = std::nullopt)
        : id(std::move(id)), config(std::move(config)) {}

    Result<T> resolve() const override
    {
        return resolving::capture<T>([&] {
            auto database = resolving::open(config);
            const auto here = SourceLocation::current();
            return unwrap(database->template objectForPrimaryKey<T>(id), "Storage/Resolvable",
                          static_cast<std::int64_t>(here.line()), static_cast<std::int64_t>(here.column()),
                          "resolve()");
        });
    }

    std::string id;
    std::optional<DatabaseConfiguration> config;
};

} // namespace glyphora
