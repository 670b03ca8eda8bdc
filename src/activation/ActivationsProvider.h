#pragma once
// What the activation monitor needs of the registrar: the listings of the
// fonts the system offers and the standard-folder and protection rules. Listings throw
// Error<Registrar::ListingError> when the system cannot answer.

#include <filesystem>
#include <string>
#include <vector>

namespace glyphora {

class ActivationsProvider {
public:
    virtual ~ActivationsProvider() = default;

    virtual std::vector<std::filesystem::path> getRegisteredURLs() = 0;
    virtual std::vector<std::filesystem::path> getDisabledURLs() = 0;
    virtual std::vector<std::filesystem::path> getAvailableURLs(bool includeDisabled) = 0;
    virtual std::vector<std::string> getActiveNames() = 0;
    virtual bool isInFontFolder(const std::filesystem::path& url) = 0;
    virtual bool isProtected(const std::filesystem::path& url) = 0;
};

} // namespace glyphora
