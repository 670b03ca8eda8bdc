#pragma once
// The registry of running imports, on the main thread: a record joins when
// its job is queued and leaves when the job's outcome has been delivered
// (through its onComplete); every change is announced. Font lists ask which
// running imports concern their tags: the recent fonts see every import, a
// location sees its own and those of all fonts, a subfolder those of the
// location it lies in.

#include "foundation/SimpleNotifier.h"
#include "import/ImportProgress.h"

#include <memory>
#include <string>
#include <vector>

namespace glyphora {

class DirRepo;

class ProgressManager : public std::enable_shared_from_this<ProgressManager> {
public:
    // The folder repository serves the lookups of the locations that hold
    // subfolders; without one the default library's is opened when needed.
    static std::shared_ptr<ProgressManager> make(std::shared_ptr<DirRepo> dirRepo = nullptr);
    virtual ~ProgressManager() = default;

    // Registers the record and gives it the onComplete that takes it out
    // again (while this registry exists); then notifies.
    void add(const std::shared_ptr<ImportProgress>& progress);
    // Takes out every element that is this record; then notifies.
    void remove(const std::shared_ptr<ImportProgress>& progress);

    const std::vector<std::shared_ptr<ImportProgress>>& loadingProgress() const { return loadingProgress_; }
    SimpleNotifier<Void>& notifier() { return notifier_; }

    // The registered records that concern any of the tags, in registry order.
    virtual std::vector<std::shared_ptr<ImportProgress>> progress(const std::vector<std::string>& tags);

protected:
    explicit ProgressManager(std::shared_ptr<DirRepo> dirRepo) : dirRepo_(std::move(dirRepo)) {}

private:
    std::vector<std::shared_ptr<ImportProgress>> loadingProgress_;
    SimpleNotifier<Void> notifier_;
    std::shared_ptr<DirRepo> dirRepo_;
};

} // namespace glyphora
