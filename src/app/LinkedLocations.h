#pragma once
// The storage manager's linked folders over the library: folders stored
// through the folder storage, found through the folder repository of the
// calling thread's store, reached through their bookmarks, and held open
// through the shared location accessor.

#include "locations/LocationStoring.h"

namespace glyphora {

class LinkedLocations final : public LocationStoring {
public:
    void start() override;
    void stop() override;
    void access(const std::filesystem::path& url) override;
    void accessImportedLocations() override;

    StoreOutcome storeLocations(const std::vector<Candidate>& candidates) override;
    std::optional<Location> location(const std::string& tagName) override;
    std::optional<Location> location(const std::filesystem::path& folder) override;
    std::optional<Location> location(ObjectKey key) override;
    std::optional<std::filesystem::path> resolvedURL(const Location& location) override;
    void withAccess(const Location& location,
                    const std::function<void(const std::filesystem::path&)>& body) override;
};

} // namespace glyphora
