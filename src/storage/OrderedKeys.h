#pragma once
// The keys of a query's result in the query's order, each with the values it
// is ordered by, so that the rows a commit changed can be taken out and put
// back where the order places them, without running the whole query again.
//
// The order is the one SQLite gives the query's ORDER BY: for each sort
// property in turn, nil before every value (after every value descending),
// numbers by value, then text by its bytes, then blobs by their bytes; ties
// by the hidden key, ascending.

#include "storage/StoredObject.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

namespace glyphora {

class OrderedKeys {
public:
    // Objects with the values of their sort properties: values holds one per
    // sort property for each key, in the sort's order, the keys' one after the other.
    struct Rows {
        std::vector<ObjectKey> keys;
        std::vector<StoredValue> values;
    };

    // One entry per sort property: whether it sorts ascending.
    explicit OrderedKeys(std::vector<bool> ascending);

    // Replaces the content with rows that are already in order.
    void assign(Rows rows);
    // Takes out every element whose key is in `changed`, then puts in the rows
    // (in any order, each key once, every key among `changed`) where the order places them.
    void replace(const std::unordered_set<ObjectKey>& changed, Rows rows);

    // The keys, in order.
    std::vector<ObjectKey> keys() const;
    std::size_t size() const { return entries_.size(); }

private:
    // An element: its key and where its values are kept. Elements move when
    // others come and go; their values stay where they are.
    struct Entry {
        ObjectKey key;
        std::size_t slot;
    };

    const StoredValue* valuesAt(std::size_t slot) const { return values_.data() + slot * ascending_.size(); }
    int compare(ObjectKey leftKey, const StoredValue* leftValues, const Entry& right) const;
    // Moves one row's values into a free slot.
    std::size_t store(StoredValue* values);

    std::vector<bool> ascending_;
    std::vector<Entry> entries_;
    std::vector<StoredValue> values_; // ascending_.size() per slot
    std::vector<std::size_t> freeSlots_;
};

} // namespace glyphora
