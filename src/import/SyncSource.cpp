#include "import/SyncSource.h"

#include <unordered_map>

namespace glyphora {

std::vector<PreCandidate> SyncSource::apply(const RemoteSync& sync, std::vector<PreCandidate> candidates)
{
    // Of two downloads into one subfolder the later counts.
    std::unordered_map<std::string, const RemoteSync::Download*> bySubdir;
    for (const auto& download : sync.downloads)
        if (download.succeeded)
            bySubdir[download.subdir] = &download;
    for (auto& candidate : candidates) {
        const std::string path = candidate.url.string();
        if (sync.dirPrefix.empty() || !path.starts_with(sync.dirPrefix))
            continue;
        std::string rest = path.substr(sync.dirPrefix.size());
        while (rest.starts_with('/'))
            rest.erase(0, 1);
        const auto slash = rest.find('/');
        if (slash == std::string::npos)
            continue; // a file directly in the prefix belongs to no family
        auto found = bySubdir.find(rest.substr(0, slash));
        if (found == bySubdir.end())
            continue;
        candidate.tags.insert(candidate.tags.end(), found->second->tags.begin(), found->second->tags.end());
        candidate.isUpdated = true;
    }
    return candidates;
}

void SyncSource::load(const Body& body)
{
    source_->load([&](std::vector<PreCandidate> candidates) { body(apply(sync_, std::move(candidates))); });
}

} // namespace glyphora
