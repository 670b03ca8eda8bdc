#pragma once
// Linked folders kept in memory for the remote manager's tests: a folder
// stored with a name gets the tag "//" + name ("//Google" names the remote
// location), others "/" + their path.

#include "locations/LocationStoring.h"

#include <map>

namespace glyphora::testing {

struct MemoryLocations : LocationStoring {
    std::map<ObjectKey, Location> stored;
    void start() override {}
    void stop() override {}
    void access(const std::filesystem::path&) override {}
    void accessImportedLocations() override {}
    StoreOutcome storeLocations(const std::vector<Candidate>& candidates) override
    {
        StoreOutcome outcome;
        for (const auto& candidate : candidates) {
            Location location{candidate.url, static_cast<ObjectKey>(stored.size() + 1),
                              candidate.name ? "//" + *candidate.name : "/" + candidate.url.string()};
            stored[location.key] = location;
            outcome.stored.push_back(location);
        }
        return outcome;
    }
    std::optional<Location> location(const std::string& tagName) override
    {
        for (const auto& [key, location] : stored)
            if (location.tagName == tagName)
                return location;
        return std::nullopt;
    }
    std::optional<Location> location(const std::filesystem::path& folder) override
    {
        for (const auto& [key, location] : stored)
            if (location.url == folder)
                return location;
        return std::nullopt;
    }
    std::optional<Location> location(ObjectKey key) override
    {
        auto found = stored.find(key);
        return found == stored.end() ? std::nullopt : std::optional<Location>(found->second);
    }
    std::optional<std::filesystem::path> resolvedURL(const Location& location) override { return location.url; }
    void withAccess(const Location& location, const std::function<void(const std::filesystem::path&)>& body) override
    {
        body(location.url);
    }
};

} // namespace glyphora::testing
