#include "import/ImportProgress.h"

#include "foundation/CombinedProgression.h"

namespace glyphora {

std::shared_ptr<ImportProgress> ImportProgress::combined(const std::vector<std::shared_ptr<ImportProgress>>& records)
{
    if (records.empty())
        return nullptr;
    if (records.size() == 1)
        return records.front();

    auto whole = std::make_shared<ImportProgress>();
    whole->messages = records.front()->messages;
    whole->isVisible = false;
    std::vector<std::shared_ptr<ProgressObservable>> progressions;
    for (const auto& record : records) {
        whole->tags.insert(whole->tags.end(), record->tags.begin(), record->tags.end());
        whole->isVisible = whole->isVisible || record->isVisible;
        if (record->progression)
            progressions.push_back(record->progression);
    }
    whole->progression = CombinedProgression::make(std::move(progressions));
    whole->onComplete = [](const std::shared_ptr<ImportProgress>&) {};
    return whole;
}

} // namespace glyphora
