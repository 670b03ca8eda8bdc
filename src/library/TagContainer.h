#pragma once
// The fonts that carry one stored tag, one row per attachment, in the
// store's order of the tag's fonts; empty once the tag is deleted. Its rows
// are single fonts whatever its grouping flag says.

#include "library/ResultSetContainer.h"
#include "storage/live/FontTagResults.h"

namespace glyphora {

class TagContainer final : public ResultSetContainer {
public:
    TagContainer(bool isGrouping, std::vector<Tag> providingTags, Ordering ordering,
                 std::shared_ptr<Notifier> notifier, std::shared_ptr<FontTagResults> results,
                 std::shared_ptr<FontItemConverter> converter, TagChecker tagChecker)
        : ResultSetContainer(std::move(providingTags), std::move(ordering), std::move(notifier), results,
                             std::move(converter), std::move(tagChecker)),
          groupingFlag_(isGrouping), results_(std::move(results))
    {
    }

    // As made; the rows do not follow it.
    bool groupingFlag() const { return groupingFlag_; }
    const std::shared_ptr<FontTagResults>& results() const { return results_; }

private:
    bool groupingFlag_;
    std::shared_ptr<FontTagResults> results_;
};

} // namespace glyphora
