#pragma once
// The thread that keeps the observed live collections of one library file
// current, so that the main thread never runs their queries. It opens a
// database instance of its own and runs passes over its jobs: a pass starts
// when a job asks for one (after a commit that concerns it) and runs every
// job once, in the order they were added; a job with nothing to do returns at
// once. A job hands what it found to its owner itself (through the main queue).
//
// The main thread's instance of the file makes the thread when a collection is
// first observed and destroys it with itself: the destructor lets the job
// under way finish, then the thread stops. The Jobs list may outlive the
// thread; asking it for a pass then does nothing.

#include "storage/DatabaseConfiguration.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace glyphora {

class Database;

class NotifierThread {
public:
    class Job {
    public:
        virtual ~Job() = default;
        // On the notifier thread, with its own instance of the file.
        virtual void run(Database& db) = 0;
        // On the notifier thread, when its instance cannot be opened.
        virtual void fail(const std::exception_ptr& failure) = 0;
    };

    // The jobs of one thread; every operation may be called from any thread.
    class Jobs {
    public:
        void add(std::shared_ptr<Job> job);
        // A run of the job under way finishes; no other starts.
        void remove(const Job* job);
        // Asks for a pass over the jobs.
        void wake();
        // Waits until every pass asked for before the call has ended, or the thread has stopped.
        void catchUp();

    private:
        friend class NotifierThread;

        std::mutex mutex_;
        std::condition_variable wakeup_;
        std::condition_variable passEnded_;
        std::vector<std::shared_ptr<Job>> jobs_;
        std::uint64_t requested_ = 0; // passes asked for
        std::uint64_t completed_ = 0; // the passes asked for up to the start of the last pass that ended
        bool stopping_ = false;
    };

    explicit NotifierThread(DatabaseConfiguration configuration);
    ~NotifierThread();
    NotifierThread(const NotifierThread&) = delete;
    NotifierThread& operator=(const NotifierThread&) = delete;

    const std::shared_ptr<Jobs>& jobs() const { return jobs_; }

private:
    static void runLoop(const std::shared_ptr<Jobs>& jobs, const DatabaseConfiguration& configuration);

    std::shared_ptr<Jobs> jobs_ = std::make_shared<Jobs>();
    std::thread thread_;
};

} // namespace glyphora
