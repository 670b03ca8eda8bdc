#pragma once
// A live collection of one stored class with typed reads: the objects of a
// query, or of a back link to one owner. See LiveCollection for how it stays
// current and how it is observed.

#include "foundation/Error.h"
#include "storage/Database.h"
#include "storage/LiveCollection.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

template <StoredClass T>
class LiveResults final : public LiveCollection {
public:
    // The objects of the query, in its order.
    static std::shared_ptr<LiveResults> make(std::shared_ptr<Database> database, Query<T> query = {})
    {
        return make(std::move(database), Source{std::string(T::info.name), std::move(query.predicate),
                                                std::move(query.sortedBy)});
    }

    // The objects that refer to `owner` through the back link; sorting is
    // possible for a back link through a link, not through a list.
    template <StoredClass Owner>
    static std::shared_ptr<LiveResults> backLink(std::shared_ptr<Database> database, BackLinkOf<Owner, T> backLink,
                                                 ObjectKey owner, std::vector<SortDescriptor> sortedBy = {})
    {
        Source source{std::string(T::info.name), {}, std::move(sortedBy)};
        source.ownerClass = std::string(Owner::info.name);
        source.backLink = std::string(backLink.name);
        source.owner = owner;
        return make(std::move(database), std::move(source));
    }

    // Any source of this class (one sent from another thread, for one).
    static std::shared_ptr<LiveResults> make(std::shared_ptr<Database> database, Source source)
    {
        std::shared_ptr<LiveResults> results(new LiveResults(std::move(database), std::move(source)));
        results->start();
        return results;
    }

    // The object at a position of the snapshot. Throws Database::DatabaseError
    // indexOutOfRange beyond count(), and objectNotFound when the object was
    // deleted after the snapshot was taken.
    T at(std::size_t position)
    {
        const ObjectKey key = keyAt(position);
        auto object = database()->template object<T>(key);
        if (!object)
            raise(Database::DatabaseError::objectNotFound,
                  std::string(T::info.name) + " " + std::to_string(key) + " was deleted");
        return std::move(*object);
    }

    // Every object of the snapshot that is still stored, in order.
    std::vector<T> objects() { return database()->template objects<T>(keys()); }

private:
    using LiveCollection::LiveCollection;
};

} // namespace glyphora
