#pragma once
// The automatic backup's document, kept ready while the program runs, so
// that the quit only writes its file (or writes nothing, when the day's
// backup already holds it: BackupExporter::autoBackup(document)).
//
// Reading and encoding a large library takes a while: the document is made
// on a queue of its own, `settle` after the start and after the last change
// to the library (every commit the change bus announces, whatever thread made
// it), so that a burst of writes costs one document. A document stays ready
// for as long as no commit and no change of its form (`pretty`) came after
// the moment its reading began. A commit is heard once its write has ended:
// the quit first lets the writes queued before it end (writeAtQuit's
// `settled`).
//
// At the quit, writeAtQuit() writes the ready document, or, when none is
// ready (a change just before the quit, a document still being made), one
// made there and then, as the quit did before; from then on nothing is made
// any more. The encoding and the write throw what BackupExporter throws.

#include "base/dispatch/DispatchQueue.h"
#include "storage/ChangeBus.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace glyphora {
class DispatchWorkItem;
} // namespace glyphora

namespace glyphora::exchange {

class PreparedAutoBackup : public std::enable_shared_from_this<PreparedAutoBackup> {
public:
    struct Services {
        // Reads the library and encodes its backup document in the given
        // form (TagBackup::encoded), on the calling thread.
        std::function<std::string(bool pretty)> document;
        // The form asked for now (the user's preference).
        std::function<bool()> pretty;
        // Writes the automatic backup of an encoded document.
        std::function<void(const std::string& document)> write;
    };

    static std::shared_ptr<PreparedAutoBackup> make(Services services, std::chrono::milliseconds settle,
                                                    DispatchQueue queue = DispatchQueue(dispatchLabel("backup")));
    ~PreparedAutoBackup();
    PreparedAutoBackup(const PreparedAutoBackup&) = delete;
    PreparedAutoBackup& operator=(const PreparedAutoBackup&) = delete;

    // Starts following the library's changes; the first document is made
    // `settle` from now. Later calls do nothing.
    void start();
    // On any thread but the preparing queue: writes the backup (see above).
    // `settled`: every write made before has been announced (false makes a
    // document there and then). Later calls write again, each from a
    // document made there and then.
    void writeAtQuit(bool settled = true);
    // Whether a document is ready for the library as it is now, in the form
    // asked for now.
    bool isReady() const;

private:
    PreparedAutoBackup(Services services, std::chrono::milliseconds settle, DispatchQueue queue);
    void changed();
    void schedule();
    void prepare();

    struct Ready {
        std::string document;
        bool pretty = false;
        std::uint64_t generation = 0;
    };

    Services services_;
    std::chrono::milliseconds settle_;
    DispatchQueue queue_;
    // Raised by every commit, before the commit's change reaches anyone else.
    std::atomic<std::uint64_t> generation_{0};
    mutable std::mutex mutex_;
    std::optional<Ready> ready_;
    std::shared_ptr<DispatchWorkItem> pending_;
    bool quitting_ = false;
    std::shared_ptr<ChangeBus::Listener> changes_;
};

} // namespace glyphora::exchange
