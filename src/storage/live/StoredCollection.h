#pragma once
// A read-only, random-access collection of stored objects of one class,
// whatever holds them: objects already read, or a live collection read at the
// positions asked for. Its size is fixed when it is made; it belongs to the
// thread whose database instance its objects come from.

#include "storage/live/LiveResults.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace glyphora {

template <StoredClass T>
class StoredCollection {
public:
    // An empty collection.
    StoredCollection() = default;
    explicit StoredCollection(std::vector<T> objects)
        : objects_(std::make_shared<const std::vector<T>>(std::move(objects))), size_(objects_->size()) {}
    // The live collection's objects at positions 0 ..< its count at this moment.
    explicit StoredCollection(std::shared_ptr<LiveResults<T>> results)
        : results_(std::move(results)), size_(results_->count()) {}

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // A position below size(). Over a live collection the object is read at the
    // call: see LiveResults::at() for what fails when the collection changed.
    T operator[](std::size_t position) const
    {
        if (position >= size_)
            raise(Database::DatabaseError::indexOutOfRange,
                  "position " + std::to_string(position) + " in a collection of " + std::to_string(size_));
        return objects_ ? (*objects_)[position] : results_->at(position);
    }

    // Every object, in order, read at once; over a live collection, those of
    // its first size() positions that are still stored.
    std::vector<T> toVector() const
    {
        if (objects_)
            return *objects_;
        if (!results_)
            return {};
        const auto& keys = results_->keys();
        std::vector<ObjectKey> shown(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min(size_, keys.size())));
        return results_->database()->template objects<T>(shown);
    }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = T;

        const_iterator() = default;
        const_iterator(const StoredCollection* collection, std::size_t position)
            : collection_(collection), position_(position) {}
        T operator*() const { return (*collection_)[position_]; }
        const_iterator& operator++()
        {
            ++position_;
            return *this;
        }
        const_iterator operator++(int)
        {
            auto old = *this;
            ++position_;
            return old;
        }
        bool operator==(const const_iterator& other) const { return position_ == other.position_; }

    private:
        const StoredCollection* collection_ = nullptr;
        std::size_t position_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

private:
    std::shared_ptr<const std::vector<T>> objects_;
    std::shared_ptr<LiveResults<T>> results_;
    std::size_t size_ = 0;
};

} // namespace glyphora
