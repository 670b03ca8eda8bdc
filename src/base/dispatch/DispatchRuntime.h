#pragma once
// Internal to the dispatch layer: the process-exit rules shared by every thread
// the layer starts (pool workers, serial queue workers, the timer).
//
// Dispatch threads are detached and keep their own state alive, so nothing they
// touch is ever destroyed under them. When the process begins to exit, an exit
// handler stops them from taking further work and gives the items already
// running a short grace period to return; pending work is dropped.

#include <functional>
#include <string>

namespace glyphora::dispatch_detail {

// True once the process has begun to exit.
bool processExiting();

// Marks the calling thread busy with one work item. Returns false when the
// process is exiting: the caller must then drop the item and stop.
bool enterBusy();
void leaveBusy();

// Starts a detached thread named after the label's tail, with the exit handler
// installed first. The body owns everything it uses.
void startDetachedThread(const std::string& label, std::function<void()> body);

} // namespace glyphora::dispatch_detail
