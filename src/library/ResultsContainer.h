#pragma once
// The fonts of a store query, one row per font, in the order of the query's
// live set: a location, the whole library, a family, one font by id.

#include "library/ResultSetContainer.h"
#include "storage/live/FontResults.h"

namespace glyphora {

class ResultsContainer final : public ResultSetContainer {
public:
    ResultsContainer(std::vector<Tag> providingTags, Ordering ordering, std::shared_ptr<Notifier> notifier,
                     std::shared_ptr<FontResults> results, std::shared_ptr<FontItemConverter> converter,
                     TagChecker tagChecker)
        : ResultSetContainer(std::move(providingTags), std::move(ordering), std::move(notifier), results,
                             std::move(converter), std::move(tagChecker)),
          results_(std::move(results))
    {
    }

    const std::shared_ptr<FontResults>& results() const { return results_; }

private:
    std::shared_ptr<FontResults> results_;
};

} // namespace glyphora
