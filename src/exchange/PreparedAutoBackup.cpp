#include "exchange/PreparedAutoBackup.h"

#include "base/dispatch/DispatchWorkItem.h"
#include "foundation/Logger.h"

#include <exception>

namespace glyphora::exchange {

std::shared_ptr<PreparedAutoBackup> PreparedAutoBackup::make(Services services, std::chrono::milliseconds settle,
                                                             DispatchQueue queue)
{
    return std::shared_ptr<PreparedAutoBackup>(new PreparedAutoBackup(std::move(services), settle, std::move(queue)));
}

PreparedAutoBackup::PreparedAutoBackup(Services services, std::chrono::milliseconds settle, DispatchQueue queue)
    : services_(std::move(services)), settle_(settle), queue_(std::move(queue))
{
}

PreparedAutoBackup::~PreparedAutoBackup()
{
    std::lock_guard lock(mutex_);
    if (pending_)
        pending_->cancel();
}

void PreparedAutoBackup::start()
{
    if (changes_)
        return;
    // Held weakly: a commit after the end of this object changes nothing.
    changes_ = ChangeBus::shared().subscribe([weak = weak_from_this()](const ChangeSet&) {
        if (auto self = weak.lock())
            self->changed();
    });
    std::lock_guard lock(mutex_);
    schedule();
}

void PreparedAutoBackup::changed()
{
    // On the committing thread, before the quit can hear of what it wrote.
    generation_.fetch_add(1, std::memory_order_acq_rel);
    std::lock_guard lock(mutex_);
    ready_.reset();
    schedule();
}

void PreparedAutoBackup::schedule()
{
    if (quitting_)
        return;
    // Each change puts the next document `settle` after itself.
    if (pending_)
        pending_->cancel();
    pending_ = std::make_shared<DispatchWorkItem>([weak = weak_from_this()] {
        if (auto self = weak.lock())
            self->prepare();
    });
    queue_.asyncAfter(settle_, pending_);
}

void PreparedAutoBackup::prepare()
{
    bool pretty = false;
    {
        std::lock_guard lock(mutex_);
        if (quitting_)
            return;
        pretty = services_.pretty();
    }
    // The generation before the reading: a commit during it makes the document stale.
    const std::uint64_t generation = generation_.load(std::memory_order_acquire);
    std::string document;
    try {
        document = services_.document(pretty);
    } catch (const std::exception& error) {
        // The quit makes its own then, and says what failed.
        Logger::warning({"Could not prepare the automatic backup", error.what()});
        return;
    }
    std::lock_guard lock(mutex_);
    if (quitting_ || generation != generation_.load(std::memory_order_acquire))
        return;
    ready_ = Ready{std::move(document), pretty, generation};
    Logger::info({"The automatic backup is ready", ready_->document.size()});
}

bool PreparedAutoBackup::isReady() const
{
    std::lock_guard lock(mutex_);
    return ready_ && ready_->generation == generation_.load(std::memory_order_acquire) &&
           ready_->pretty == services_.pretty();
}

void PreparedAutoBackup::writeAtQuit(bool settled)
{
    std::optional<std::string> document;
    bool pretty = false;
    {
        std::lock_guard lock(mutex_);
        quitting_ = true;
        if (pending_)
            pending_->cancel();
        pretty = services_.pretty();
        if (settled && ready_ && ready_->generation == generation_.load(std::memory_order_acquire) &&
            ready_->pretty == pretty)
            document = std::move(ready_->document);
        ready_.reset();
    }
    if (!document) {
        Logger::info({"Export backup"});
        document = services_.document(pretty);
    }
    services_.write(*document);
}

} // namespace glyphora::exchange
