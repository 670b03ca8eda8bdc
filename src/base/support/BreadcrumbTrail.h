#pragma once
// The crash reporter's trail of breadcrumbs: the most recent ones, oldest
// first, in a ring of fixed capacity. Safe to use from any thread.

#include "base/support/Breadcrumb.h"

#include <cstddef>
#include <deque>
#include <mutex>
#include <vector>

namespace glyphora {

class BreadcrumbTrail {
public:
    static constexpr std::size_t defaultCapacity = 100;

    explicit BreadcrumbTrail(std::size_t capacity = defaultCapacity);
    BreadcrumbTrail(const BreadcrumbTrail&) = delete;
    BreadcrumbTrail& operator=(const BreadcrumbTrail&) = delete;

    // The program-wide trail that events carry.
    static BreadcrumbTrail& global();

    // Appends; the oldest breadcrumb goes when the ring is full.
    void add(Breadcrumb breadcrumb);
    std::vector<Breadcrumb> snapshot() const;
    void clear();
    std::size_t capacity() const { return capacity_; }

private:
    const std::size_t capacity_;
    mutable std::mutex mutex_;
    std::deque<Breadcrumb> crumbs_;
};

} // namespace glyphora
