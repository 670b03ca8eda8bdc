#include "storage/NotifierThread.h"

#include "foundation/Logger.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/ChangeBus.h"
#include "storage/Database.h"

#include <pthread.h>

#include <algorithm>

namespace glyphora {

void NotifierThread::Jobs::add(std::shared_ptr<Job> job)
{
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
}

void NotifierThread::Jobs::remove(const Job* job)
{
    std::lock_guard lock(mutex_);
    std::erase_if(jobs_, [&](const std::shared_ptr<Job>& each) { return each.get() == job; });
}

void NotifierThread::Jobs::request()
{
    ++requested_;
    if (!announcement_ && !stopping_)
        announcement_ = announceMainQueueWork();
    wakeup_.notify_one();
}

void NotifierThread::Jobs::wake()
{
    std::lock_guard lock(mutex_);
    request();
}

void NotifierThread::Jobs::catchUp()
{
    std::unique_lock lock(mutex_);
    const std::uint64_t target = requested_;
    passEnded_.wait(lock, [&] { return stopping_ || completed_ >= target; });
}

void NotifierThread::Jobs::receive(const ChangeSet& changes)
{
    if (changes.database() != file_)
        return;
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(mutex_);
        jobs = jobs_;
    }
    bool concerned = false;
    for (const auto& job : jobs)
        concerned = job->receive(changes) || concerned;
    if (!concerned)
        return;
    bool post = false;
    {
        std::lock_guard lock(mutex_);
        request();
        post = !deliveryPosted_;
        deliveryPosted_ = true;
    }
    if (post)
        postDelivery();
}

void NotifierThread::Jobs::postDelivery()
{
    DispatchQueue::main().async([weak = weak_from_this()] {
        if (auto jobs = weak.lock())
            jobs->deliver();
    });
}

void NotifierThread::Jobs::deliver()
{
    std::vector<std::shared_ptr<Job>> jobs;
    {
        std::lock_guard lock(mutex_);
        deliveryPosted_ = false;
        jobs = jobs_;
    }
    for (const auto& job : jobs)
        job->deliver();
}

NotifierThread::NotifierThread(DatabaseConfiguration configuration)
    : jobs_(std::make_shared<Jobs>(configuration.file)),
      listener_(ChangeBus::shared().subscribe([jobs = std::weak_ptr(jobs_)](const ChangeSet& changes) {
          if (auto alive = jobs.lock())
              alive->receive(changes);
      })),
      thread_([jobs = jobs_, configuration = std::move(configuration)] { runLoop(jobs, configuration); })
{
}

NotifierThread::~NotifierThread()
{
    listener_.reset();
    {
        std::lock_guard lock(jobs_->mutex_);
        jobs_->stopping_ = true;
        jobs_->announcement_.reset();
        jobs_->wakeup_.notify_one();
        jobs_->passEnded_.notify_all();
    }
    thread_.join();
}

void NotifierThread::runLoop(const std::shared_ptr<Jobs>& jobs, const DatabaseConfiguration& configuration)
{
    pthread_setname_np(pthread_self(), "live notifier");
    // Opened at the first pass and closed on this thread when it stops.
    std::shared_ptr<Database> db;
    for (;;) {
        std::vector<std::shared_ptr<Job>> pass;
        std::uint64_t target = 0;
        {
            std::unique_lock lock(jobs->mutex_);
            jobs->wakeup_.wait(lock, [&] { return jobs->stopping_ || jobs->requested_ > jobs->completed_; });
            if (jobs->stopping_)
                break;
            target = jobs->requested_;
            pass = jobs->jobs_;
        }
        std::exception_ptr failure;
        if (!db) {
            try {
                db = Database::open(configuration);
            } catch (...) {
                failure = std::current_exception(); // tried again at the next pass
            }
        }
        bool ready = false;
        for (const auto& job : pass) {
            // A job reports its own failures to its owner; anything else is a fault of ours.
            try {
                ready = (failure ? job->fail(failure) : job->run(*db)) || ready;
            } catch (const std::exception& error) {
                Logger::error({"Live collection notifier failed", configuration.file, error.what()});
            } catch (...) {
                Logger::error({"Live collection notifier failed", configuration.file});
            }
        }
        pass.clear(); // a job removed meanwhile ends here, before the pass counts as ended
        bool post = false;
        MainQueueAnnouncement done;
        {
            std::lock_guard lock(jobs->mutex_);
            jobs->completed_ = target;
            post = ready && !jobs->deliveryPosted_;
            jobs->deliveryPosted_ = jobs->deliveryPosted_ || post;
            if (jobs->requested_ == target)
                done = std::move(jobs->announcement_);
            jobs->passEnded_.notify_all();
        }
        if (post)
            jobs->postDelivery();
        // `done` withdraws the announcement once the delivery is queued.
    }
}

} // namespace glyphora
