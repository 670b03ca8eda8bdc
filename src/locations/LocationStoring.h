#pragma once
// What the storage manager asks of the library's linked folders: storing new
// ones, finding a stored one by its tag or its path, reaching its folder on
// disk, and the counted access the program keeps open to all of them.
// A stored folder travels as its record's key with its tag's name, so it can
// cross to the storage queue and be read again there.

#include "foundation/DirectoryOptions.h"
#include "storage/StoredObject.h"

#include <exception>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class LocationStoring {
public:
    // A folder offered as a new location.
    struct Candidate {
        std::filesystem::path url;
        DirectoryOptions options;
        std::optional<std::string> name;
    };
    // A stored linked folder.
    struct Location {
        std::filesystem::path url;
        ObjectKey key = 0;
        // The name of its stored tag (its location tag's id); none when it has no tag.
        std::optional<std::string> tagName;
    };
    struct StoreOutcome {
        std::vector<Location> stored;
        std::vector<std::pair<std::filesystem::path, std::exception_ptr>> failed;
    };

    virtual ~LocationStoring() = default;

    // Opens access to every linked folder for the life of the program;
    // throws when it is open already or the folders cannot be read.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Records a folder the caller has just been given access to.
    virtual void access(const std::filesystem::path& url) = 0;
    // Resolves the linked folders again and holds access to where they are now; throws.
    virtual void accessImportedLocations() = 0;

    // Stores the folders as linked folders with their tags; a folder that
    // cannot be stored fails alone.
    virtual StoreOutcome storeLocations(const std::vector<Candidate>& candidates) = 0;
    // The stored folder whose tag has this name.
    virtual std::optional<Location> location(const std::string& tagName) = 0;
    // The stored folder of exactly this path.
    virtual std::optional<Location> location(const std::filesystem::path& folder) = 0;
    // The stored folder of the key; none once it has been deleted.
    virtual std::optional<Location> location(ObjectKey key) = 0;
    // Where the folder's bookmark resolves now; none when it does not.
    virtual std::optional<std::filesystem::path> resolvedURL(const Location& location) = 0;
    // Runs the body with the folder's place on disk while access to it is
    // open; throws when it cannot be reached.
    virtual void withAccess(const Location& location, const std::function<void(const std::filesystem::path&)>& body) = 0;
};

} // namespace glyphora
