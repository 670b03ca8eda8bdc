#pragma once
// The thread that keeps the observed live collections of one library file
// current, so that the main thread never runs their queries. It opens a
// database instance of its own and runs passes over its jobs: each commit to
// the file that concerns a job asks for a pass, and a pass runs every job
// once, in the order they were added (a job with nothing to do returns at
// once). What the jobs of a pass have ready reaches the main queue as one item
// that hands it to each job's owner, in the same order.
//
// The order of the main queue is kept for a pump that drains by hand: a
// commit that concerns a job queues a delivery at once, behind the work the
// main queue already holds, and announces the pass (announceMainQueueWork()),
// so that drainMainQueue() waits for it and the delivery finds its result.
// The event loop does not wait: the pass queues a delivery of its own when it
// ends after the first one ran.
//
// The main thread's instance of the file makes the thread when a collection is
// first observed and destroys it with itself: the destructor lets the pass
// under way finish, then the thread stops. The Jobs list may outlive the
// thread; a pass asked for then never runs.

#include "base/dispatch/MainQueue.h"
#include "storage/DatabaseConfiguration.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glyphora {

class ChangeSet;
class Database;

class NotifierThread {
public:
    class Job {
    public:
        virtual ~Job() = default;
        // On the committing thread: records what concerns the job; true when it has to run.
        virtual bool receive(const ChangeSet& changes) = 0;
        // On the notifier thread, with its own instance of the file; true when
        // the job has something ready for its owner.
        virtual bool run(Database& db) = 0;
        // The same when the instance cannot be opened.
        virtual bool fail(const std::exception_ptr& failure) = 0;
        // On the main thread: hands what is ready to the owner.
        virtual void deliver() = 0;
    };

    // The jobs of one thread; every operation may be called from any thread
    // except deliver(), which runs on the main thread.
    class Jobs : public std::enable_shared_from_this<Jobs> {
    public:
        explicit Jobs(std::filesystem::path file) : file_(std::move(file)) {}

        void add(std::shared_ptr<Job> job);
        // A run of the job under way finishes; no other starts.
        void remove(const Job* job);
        // Asks for a pass over the jobs.
        void wake();
        // Waits until every pass asked for before the call has ended, or the thread has stopped.
        void catchUp();
        // From the change bus: hands the commit to the jobs and asks for a pass when one needs it.
        void receive(const ChangeSet& changes);

    private:
        friend class NotifierThread;
        // Asks for a pass; with the lock held.
        void request();
        void postDelivery();
        void deliver();

        const std::filesystem::path file_;
        std::mutex mutex_;
        std::condition_variable wakeup_;
        std::condition_variable passEnded_;
        std::vector<std::shared_ptr<Job>> jobs_;
        std::uint64_t requested_ = 0; // passes asked for
        std::uint64_t completed_ = 0; // the passes asked for up to the start of the last pass that ended
        bool stopping_ = false;
        bool deliveryPosted_ = false;
        MainQueueAnnouncement announcement_; // while a pass is asked for or under way
    };

    // The configuration names the file as an absolute, normalised path.
    explicit NotifierThread(DatabaseConfiguration configuration);
    ~NotifierThread();
    NotifierThread(const NotifierThread&) = delete;
    NotifierThread& operator=(const NotifierThread&) = delete;

    const std::shared_ptr<Jobs>& jobs() const { return jobs_; }

private:
    static void runLoop(const std::shared_ptr<Jobs>& jobs, const DatabaseConfiguration& configuration);

    std::shared_ptr<Jobs> jobs_;
    std::shared_ptr<void> listener_;
    std::thread thread_;
};

} // namespace glyphora
