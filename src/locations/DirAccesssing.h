#pragma once
// The location accessor as the bookmark manager sees it: the keeper of open
// access to the linked folders for the whole run.

#include "locations/Bookmarker.h"

#include <filesystem>
#include <map>

namespace glyphora {

class DirAccesssing {
public:
    virtual ~DirAccesssing() = default;

    // Resolves the bookmarks of all linked folders again and reopens access to
    // them. May throw.
    virtual void refresh() = 0;
    // Moves the open access of each linked folder from its old path (the
    // stored one, as ManagedBookmark::url() writes it) to its new place.
    virtual void didRenew(const std::map<std::filesystem::path, Bookmarker::ResolvedResource>& directories) = 0;
};

} // namespace glyphora
