#pragma once
// A bounded ring of the most recent items: `pointer` indexes the newest one
// (-1 while empty); once `size` items are held, each new item overwrites the
// oldest. A plain value owned by its user; nothing here locks.

#include <cstddef>
#include <optional>
#include <vector>

namespace glyphora {

template <typename T>
struct History {
    // The capacity, fixed by the creator; positive.
    int size = 1;
    int pointer = -1;
    std::vector<T> items;

    explicit History(int capacity) : size(capacity < 1 ? 1 : capacity) {}

    void append(T item)
    {
        pointer = (pointer + 1) % size;
        if (static_cast<int>(items.size()) >= size)
            items[static_cast<std::size_t>(pointer)] = std::move(item);
        else
            items.push_back(std::move(item));
    }

    // The newest item; none while empty.
    std::optional<T> latest() const
    {
        if (pointer < 0 || pointer >= static_cast<int>(items.size()))
            return std::nullopt;
        return items[static_cast<std::size_t>(pointer)];
    }
};

} // namespace glyphora
