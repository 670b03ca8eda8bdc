#include "storage/LibraryRepairs.h"

#include <utility>

namespace glyphora {

namespace {

struct Recorded {
    std::mutex mutex;
    std::vector<LibraryRepairs::Removed> removed;
};

Recorded& recorded()
{
    static Recorded shared;
    return shared;
}

} // namespace

void LibraryRepairs::record(std::vector<Removed> removed)
{
    auto& shared = recorded();
    std::lock_guard lock(shared.mutex);
    for (auto& entry : removed)
        shared.removed.push_back(std::move(entry));
}

std::vector<LibraryRepairs::Removed> LibraryRepairs::take()
{
    auto& shared = recorded();
    std::lock_guard lock(shared.mutex);
    return std::exchange(shared.removed, {});
}

} // namespace glyphora
