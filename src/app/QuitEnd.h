#pragma once
// The end of the process once a quit's clean-up has ended (the backup
// written, the temporary activations cleared, the windows gone): what the
// quit queued for the library and the desktop's fonts is written, the
// library's store is closed, and the process ends without destroying the
// windows, the coordinators and the caches, which the system frees all at
// once. The preferences are written as they change and need nothing here.

#include <chrono>

namespace glyphora::quitend {

// Waits until the work queued so far on the queues that write the library
// and the desktop's fonts (the storage queue, the font actions' queue, the
// font registry's) has run, and what that work queued on them in turn, for
// at most `limit`; false when some was still running then.
bool drainWriteQueues(std::chrono::steady_clock::duration limit);

// On the main thread: drains the write queues, closes the calling thread's
// stores, waits for the other threads' reads to close theirs (the last
// connection folds the log into the library file and removes it), all within
// `limit`, flushes the log and ends the process with `status`. A write still
// running at the limit is one transaction: the library keeps it whole or not
// at all.
[[noreturn]] void endProcess(int status, std::chrono::steady_clock::duration limit);

} // namespace glyphora::quitend
