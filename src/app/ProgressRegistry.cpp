#include "app/ProgressRegistry.h"

#include "import/ProgressManager.h"

namespace glyphora {

ProgressRegistry::ProgressRegistry(std::shared_ptr<ProgressManager> manager) : manager_(std::move(manager)) {}

ImportJobRegistry::Ticket ProgressRegistry::add(Job job)
{
    auto record = std::make_shared<ImportProgress>();
    record->tags = std::move(job.tags);
    record->isVisible = job.isVisible;
    record->progression = job.progression;
    record->messages = std::move(job.messages);
    manager_->add(record);
    entries_[++next_] = {record, std::move(job.progression)};
    return next_;
}

void ProgressRegistry::remove(Ticket ticket)
{
    auto found = entries_.find(ticket);
    if (found == entries_.end())
        return;
    manager_->remove(found->second.record);
    entries_.erase(found);
}

std::vector<ImportJobRegistry::Job> ProgressRegistry::jobs(const std::vector<std::string>& tags)
{
    std::vector<Job> found;
    for (const auto& record : manager_->progress(tags)) {
        std::shared_ptr<Progression> progression;
        for (const auto& [ticket, entry] : entries_)
            if (entry.record == record)
                progression = entry.progression;
        found.push_back({record->tags, record->isVisible, progression, record->messages});
    }
    return found;
}

std::size_t ProgressRegistry::reveal(const std::vector<std::string>& tags)
{
    const auto records = manager_->progress(tags);
    bool changed = false;
    for (const auto& record : records) {
        if (!record->isVisible) {
            record->isVisible = true;
            changed = true;
        }
    }
    if (changed)
        manager_->notifier().notify();
    return records.size();
}

} // namespace glyphora
