#pragma once
// The registry of storage jobs that the sidebar and the font lists show: a
// job is registered when it is queued and leaves when its outcome has reached
// the main queue. Called on the main thread.

#include "foundation/Progression.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class ImportJobRegistry {
public:
    struct Job {
        // Ids of the tags whose fonts the job concerns.
        std::vector<std::string> tags;
        bool isVisible = true;
        std::shared_ptr<Progression> progression;
        // What its progress shows while it runs (LoadingMessages.h).
        std::vector<std::string> messages;
    };
    using Ticket = std::uint64_t;

    virtual ~ImportJobRegistry() = default;

    // Registers the job and tells the registry's observers.
    virtual Ticket add(Job job) = 0;
    // Takes the job out and tells the observers; an unknown ticket is ignored.
    virtual void remove(Ticket ticket) = 0;
    // The registered jobs that concern any of the tags.
    virtual std::vector<Job> jobs(const std::vector<std::string>& tags) = 0;
    // Makes every job that concerns any of the tags visible (telling the
    // observers when one changed); returns how many jobs concern them.
    virtual std::size_t reveal(const std::vector<std::string>& tags) = 0;
};

} // namespace glyphora
