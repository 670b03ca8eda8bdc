#pragma once
// One change of a live collection as its observers receive it: the collection
// is ready (initial), it changed (update, with the positions that were deleted,
// inserted and modified), or observing it failed (error).

#include <cstdint>
#include <exception>
#include <variant>
#include <vector>

namespace glyphora {

struct CollectionChange {
    using Index = std::int64_t;

    // The collection is ready; subscribers load it whole.
    struct Initial {
        bool operator==(const Initial&) const = default;
    };

    // Deletions and modifications are positions in the collection as it was
    // before the change, insertions positions in the collection after it; each
    // list is ascending. An element that moved is deleted at its old position
    // and inserted at its new one.
    struct Update {
        std::vector<Index> deletions;
        std::vector<Index> insertions;
        std::vector<Index> modifications;

        bool isEmpty() const { return deletions.empty() && insertions.empty() && modifications.empty(); }
        bool operator==(const Update&) const = default;
    };

    // The observation failed; the error is passed on as it was raised.
    struct Error {
        std::exception_ptr error;
    };

    std::variant<Initial, Update, Error> value;

    static CollectionChange initial() { return {Initial{}}; }
    static CollectionChange update(Update changes) { return {std::move(changes)}; }
    static CollectionChange error(std::exception_ptr error) { return {Error{std::move(error)}}; }

    bool isInitial() const { return std::holds_alternative<Initial>(value); }
    const Update* asUpdate() const { return std::get_if<Update>(&value); }
    const Error* asError() const { return std::get_if<Error>(&value); }
};

// The position after an update of the element that stood at `index` before it,
// given the update's ascending deletions and insertions. An element that was
// itself deleted maps to the position where it would have stood.
CollectionChange::Index translatedIndex(CollectionChange::Index index,
                                        const std::vector<CollectionChange::Index>& deletions,
                                        const std::vector<CollectionChange::Index>& insertions);

} // namespace glyphora
