#pragma once
// Iterations run on the global pool while the calling thread is free for
// other work: body(i) runs once for every i in [0, iterations), handed out in
// ascending order to the pool's helpers and to whoever calls performOne() or
// wait(), and in descending order from the end to whoever calls
// performLast(). Used where the caller consumes results as they come; a caller that
// has nothing else to do takes iterations itself, so that it never depends on
// pool threads that have not started.
//
// An exception from the body, or stop(), stops the handing out of further
// iterations; wait() rethrows the first exception once every iteration under
// way has returned. A run that was not waited for is stopped and waited for
// on destruction (its exception dropped): the body may reference the caller's
// data, and no iteration may outlive it.

#include <cstddef>
#include <functional>
#include <memory>

namespace glyphora {

class ConcurrentRun {
public:
    // Starts `helpers` pool jobs (at most one per pool thread is useful) that
    // take iterations until none is left, each job one iteration at a time,
    // going to the back of the pool's queue between two. `body` must outlive
    // the run.
    ConcurrentRun(std::size_t iterations, const std::function<void(std::size_t)>& body, std::size_t helpers);
    ~ConcurrentRun();
    ConcurrentRun(const ConcurrentRun&) = delete;
    ConcurrentRun& operator=(const ConcurrentRun&) = delete;

    // The number of pool threads: helpers beyond it only queue behind the others.
    static std::size_t poolThreadCount();
    // The processors the calling thread may run on: its CPU affinity, which
    // it has from the process unless it narrowed its own, and which a
    // container or `taskset` narrows. At least one.
    static std::size_t usableCoreCount();

    // Takes the next iteration and runs it on the calling thread (skipped once
    // the run has stopped); false when every iteration had been handed out.
    bool performOne();
    // The same with the last iteration not handed out yet: for a caller that
    // helps now and then and should leave the first (costliest) ones to the
    // pool.
    bool performLast();
    // Hands out no further iteration bodies.
    void stop();
    // Takes the remaining iterations on the calling thread, waits for those
    // under way elsewhere, and rethrows the first exception of a body.
    void wait();

    struct State;

private:
    std::shared_ptr<State> state_;
    bool waited_ = false;
};

} // namespace glyphora
