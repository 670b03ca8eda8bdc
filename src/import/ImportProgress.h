#pragma once
// One running import job as the progress registry keeps it: the tags whose
// fonts it concerns, whether it is shown, its progress, and what to call
// when it is over.

#include "foundation/ProgressUpdatable.h"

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
    std::shared_ptr<ProgressUpdatable> progression;
};

} // namespace glyphora
