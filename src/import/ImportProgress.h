#pragma once
// One running import job as the progress registry keeps it: the tags whose
// fonts it concerns, whether it is shown, its progress, and what to call
// when it is over.

#include "foundation/ProgressObservable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

struct ImportProgress {
    // Ids of the tags whose fonts the import concerns (see ImportTag).
    std::vector<std::string> tags;
    std::vector<std::string> messages;
    bool isVisible = true;
    // Called with the record when the import is over.
    std::function<void(const std::shared_ptr<ImportProgress>&)> onComplete;
    // The job's progress as the interface observes it; the worker reports
    // into the same Progression through its ProgressUpdatable side.
    std::shared_ptr<ProgressObservable> progression;

    // One record standing for a run of records: none gives none, one gives
    // that very record, several give a new record with all their tags in
    // order, the first one's messages, visible when any is, their present
    // progressions combined in order, and a completion that does nothing.
    static std::shared_ptr<ImportProgress> combined(const std::vector<std::shared_ptr<ImportProgress>>& records);
};

} // namespace glyphora
