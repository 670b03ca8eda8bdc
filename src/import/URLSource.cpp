#include "import/URLSource.h"

namespace glyphora {

void URLSource::load(const Body& body)
{
    std::vector<PreCandidate> candidates;
    candidates.reserve(urls_.size());
    for (const auto& url : urls_)
        candidates.push_back({url, {}, false});
    body(std::move(candidates));
}

} // namespace glyphora
