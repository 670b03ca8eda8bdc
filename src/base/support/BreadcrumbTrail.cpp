#include "base/support/BreadcrumbTrail.h"

namespace glyphora {

BreadcrumbTrail::BreadcrumbTrail(std::size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

BreadcrumbTrail& BreadcrumbTrail::global()
{
    static auto* trail = new BreadcrumbTrail;
    return *trail;
}

void BreadcrumbTrail::add(Breadcrumb breadcrumb)
{
    if (breadcrumb.timestamp == std::chrono::system_clock::time_point{})
        breadcrumb.timestamp = std::chrono::system_clock::now();
    std::lock_guard lock(mutex_);
    if (crumbs_.size() == capacity_)
        crumbs_.pop_front();
    crumbs_.push_back(std::move(breadcrumb));
}

std::vector<Breadcrumb> BreadcrumbTrail::snapshot() const
{
    std::lock_guard lock(mutex_);
    return {crumbs_.begin(), crumbs_.end()};
}

void BreadcrumbTrail::clear()
{
    std::lock_guard lock(mutex_);
    crumbs_.clear();
}

} // namespace glyphora
