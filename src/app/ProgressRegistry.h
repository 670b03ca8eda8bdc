#pragma once
// The storage manager's job registry over the import progress registry that
// the sidebar and the font lists observe: each job is one import progress
// record from the moment it is queued until its outcome has been delivered.
// Main thread only.

#include "locations/ImportJobRegistry.h"

#include <map>
#include <memory>

namespace glyphora {

class ProgressManager;
struct ImportProgress;

class ProgressRegistry final : public ImportJobRegistry {
public:
    explicit ProgressRegistry(std::shared_ptr<ProgressManager> manager);

    const std::shared_ptr<ProgressManager>& manager() const noexcept { return manager_; }

    Ticket add(Job job) override;
    void remove(Ticket ticket) override;
    std::vector<Job> jobs(const std::vector<std::string>& tags) override;
    std::size_t reveal(const std::vector<std::string>& tags) override;

private:
    struct Entry {
        std::shared_ptr<ImportProgress> record;
        std::shared_ptr<Progression> progression;
    };

    std::shared_ptr<ProgressManager> manager_;
    std::map<Ticket, Entry> entries_;
    Ticket next_ = 0;
};

} // namespace glyphora
