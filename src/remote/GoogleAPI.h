#pragma once
// The catalogue client: asks the catalogue endpoint for the free font families
// the remote location mirrors and decodes the answer strictly. One family that
// does not decode rejects the whole document; unknown keys are ignored.

#include "foundation/BoundedJson.h"
#include "foundation/Promise.h"
#include "locations/GoogleSourceState.h"
#include "storage/StoredObject.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class RemoteDownloader;

class GoogleAPI {
public:
    enum class APIError { invalidURL, parseFail };

    struct Family {
        std::string name;
        std::string category;
        std::string version;
        Date modified;
        // Variant key -> file URL; used only when there is no package.
        std::map<std::string, std::string> files;
        std::optional<std::string> package;
        bool isVariable = false;
        bool isForeign = false;
        bool containsStaticDups = false;
        bool operator==(const Family&) const = default;
    };

    // A body larger than this, nested deeper or holding more values (keys,
    // texts, numbers) is refused before it is decoded: the catalogue of some
    // two thousand families holds about a tenth of that bound.
    static constexpr std::size_t maxCatalogueBytes = std::size_t(32) << 20;
    static constexpr JsonBounds catalogueBounds{maxCatalogueBytes, 8, std::size_t(1) << 21};

    // The catalogue's path on its server.
    static constexpr std::string_view cataloguePath = "/remotes/google-fonts-v2";

    // `baseURL`: the catalogue's server (its path is added) or the whole
    // endpoint address.
    GoogleAPI(std::string baseURL, long appVersion, std::shared_ptr<RemoteDownloader> downloader);
    // The endpoint for a configured address, as above.
    static std::string endpoint(std::string base);

    // Rejected with invalidURL (no request made), parseFail, or the downloader's error.
    Promise<std::vector<Family>> getRemoteFamilies(GoogleSourceState::ItemFormat format, bool includeForeign) const;
    // The request URL, or none when the base URL cannot be parsed.
    std::optional<std::string> url(GoogleSourceState::ItemFormat format, bool includeForeign) const;
    // Throws Error<APIError>(parseFail).
    static std::vector<Family> extractFamilies(std::string_view body);
    // "yyyy-MM-dd" as midnight UTC; none for anything else.
    static std::optional<Date> parseDay(std::string_view text);

private:
    std::string baseURL_;
    long appVersion_;
    std::shared_ptr<RemoteDownloader> downloader_;
};

} // namespace glyphora
