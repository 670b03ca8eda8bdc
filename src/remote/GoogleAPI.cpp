#include "remote/GoogleAPI.h"

#include "foundation/Error.h"
#include "foundation/Logger.h"
#include "foundation/URLComponents.h"
#include "platform/facilities/net/HttpTask.h"
#include "remote/RemoteDownloader.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace glyphora {

namespace {

using json = nlohmann::json;

struct DecodeFailure {
    std::string what;
};

const json& required(const json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        throw DecodeFailure{std::string("missing key ") + key};
    return *found;
}

std::string requiredString(const json& object, const char* key)
{
    const json& value = required(object, key);
    if (!value.is_string())
        throw DecodeFailure{std::string("not a string: ") + key};
    return value.get<std::string>();
}

bool optionalBool(const json& object, const char* key)
{
    auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return false;
    if (!found->is_boolean())
        throw DecodeFailure{std::string("not a boolean: ") + key};
    return found->get<bool>();
}

GoogleAPI::Family decodeFamily(const json& object)
{
    if (!object.is_object())
        throw DecodeFailure{"a family is not an object"};
    GoogleAPI::Family family;
    family.name = requiredString(object, "family");
    family.category = requiredString(object, "category");
    const std::string modified = requiredString(object, "lastModified");
    auto day = GoogleAPI::parseDay(modified);
    if (!day)
        throw DecodeFailure{"not a day: " + modified};
    family.modified = *day;
    family.version = requiredString(object, "version");
    const json& files = required(object, "files");
    if (!files.is_object())
        throw DecodeFailure{"files is not an object"};
    for (const auto& [key, value] : files.items()) {
        if (!value.is_string())
            throw DecodeFailure{"a file URL is not a string"};
        family.files.emplace(key, value.get<std::string>());
    }
    if (auto package = object.find("package"); package != object.end() && !package->is_null()) {
        if (!package->is_string())
            throw DecodeFailure{"package is not a string"};
        family.package = package->get<std::string>();
    }
    family.isVariable = optionalBool(object, "isVariable");
    family.isForeign = optionalBool(object, "isForeign");
    family.containsStaticDups = optionalBool(object, "containsStaticDups");
    return family;
}

} // namespace

GoogleAPI::GoogleAPI(std::string baseURL, long appVersion, std::shared_ptr<RemoteDownloader> downloader)
    : baseURL_(endpoint(std::move(baseURL))), appVersion_(appVersion), downloader_(std::move(downloader))
{
}

std::string GoogleAPI::endpoint(std::string base)
{
    // A server's address alone ("https://host", "https://host:8443/") gets
    // the catalogue's path; an address with a path of its own is the
    // endpoint as given. Text that is no address stays as it is, to be
    // refused when the request is made.
    const std::size_t scheme = base.find("://");
    if (scheme == std::string::npos || base.find_first_of("?#") != std::string::npos)
        return base;
    const std::size_t path = base.find('/', scheme + 3);
    if (path != std::string::npos && path + 1 < base.size())
        return base;
    if (path != std::string::npos)
        base.pop_back();
    return base + std::string(cataloguePath);
}

std::optional<Date> GoogleAPI::parseDay(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
    auto number = [&](std::size_t at, std::size_t length) {
        int value = 0;
        for (std::size_t i = at; i < at + length; ++i)
            value = value * 10 + (text[i] - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(number(0, 4)), std::chrono::month(unsigned(number(5, 2))),
                                          std::chrono::day(unsigned(number(8, 2)))};
    if (!day.ok())
        return std::nullopt;
    // The clock counts nanoseconds in 64 bits: a day after 2262 or before 1677
    // would overflow it, and no catalogue names one.
    const std::chrono::sys_days days(day);
    if (days > std::chrono::floor<std::chrono::days>(Date::max()) ||
        days <= std::chrono::floor<std::chrono::days>(Date::min()))
        return std::nullopt;
    return Date(days);
}

std::optional<std::string> GoogleAPI::url(GoogleSourceState::ItemFormat format, bool includeForeign) const
{
    using Format = GoogleSourceState::ItemFormat;
    URLComponents components;
    auto& items = components.queryItems.emplace();
    items.push_back({"version", std::to_string(appVersion_)});
    if (format == Format::variable || format == Format::full)
        items.push_back({"variable", std::nullopt});
    if (format == Format::static_ || format == Format::full)
        items.push_back({"static", std::nullopt});
    items.push_back({"additional", std::nullopt});
    if (includeForeign)
        items.push_back({"foreign", std::nullopt});
    // Sorted, so that the query text does not depend on the order above.
    components.sortedQueryItems();
    std::vector<std::pair<std::string, std::optional<std::string>>> query;
    for (const URLQueryItem& item : *components.queryItems)
        query.emplace_back(item.name, item.value);
    return net::appendingQuery(baseURL_, query);
}

Promise<std::vector<GoogleAPI::Family>> GoogleAPI::getRemoteFamilies(GoogleSourceState::ItemFormat format,
                                                                     bool includeForeign) const
{
    using Result = std::vector<Family>;
    auto address = url(format, includeForeign);
    if (address) {
        try {
            net::checkURL(*address, downloader_->configuration());
        } catch (const Error<net::HttpError>&) {
            address.reset();
        }
    }
    if (!address) {
        Logger::error({"Could not get Google fonts url", baseURL_});
        return Promise<Result>::rejected(Error<APIError>(APIError::invalidURL, baseURL_));
    }
    Promise<Result> result;
    // The catalogue is outside text of up to 32 MiB: decoded off the main
    // thread; whoever waits hops to the queue they need.
    downloader_->request(*address).then(
        DispatchQueue::global(),
        [result](const std::string& body) {
            try {
                result.fulfil(extractFamilies(body));
            } catch (...) {
                result.reject(std::current_exception());
            }
        },
        [result](std::exception_ptr error) { result.reject(error); });
    return result;
}

std::vector<GoogleAPI::Family> GoogleAPI::extractFamilies(std::string_view body)
{
    try {
        const JsonReadResult read = readBoundedJson(body, catalogueBounds);
        if (!read)
            throw DecodeFailure{read.failure->refusal == JsonRefusal::invalid
                                    ? read.failure->message
                                    : "the catalogue is too large: " + read.failure->message};
        const json& document = read.document;
        if (!document.is_object())
            throw DecodeFailure{"the document is not an object"};
        const json& items = required(document, "items");
        if (!items.is_array())
            throw DecodeFailure{"items is not an array"};
        std::vector<Family> families;
        families.reserve(items.size());
        for (const json& item : items)
            families.push_back(decodeFamily(item));
        return families;
    } catch (const DecodeFailure& failure) {
        Logger::error({"Failed parsing Google Font json", failure.what});
        raise(APIError::parseFail, failure.what);
    } catch (const json::exception& error) {
        Logger::error({"Failed parsing Google Font json", error.what()});
        raise(APIError::parseFail, error.what());
    }
}

} // namespace glyphora
