#include "support/ResourceSender.h"

#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "foundation/LogWrapper.h"
#include "support/HomeRedaction.h"

#include <unicode/utf8.h>

namespace glyphora {

namespace {

bool isUTF8(const std::string& text)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = int32_t(text.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

net::HttpConfiguration RequestSender::defaultConfiguration()
{
    net::HttpConfiguration config;
    config.idleTimeout = ResourceSender::timeout;
    config.totalTimeout = ResourceSender::timeout;
    // The service answers with a short status document.
    config.maxBodyBytes = 1 << 20;
    return config;
}

void RequestSender::perform(net::HttpRequest request, std::function<void(net::Outcome<net::DataResult>)> completion)
{
    net::sendDataTask(std::move(request), config_, std::move(completion));
}

FeedbackService FeedbackService::configured()
{
    auto& prefs = Preferences::shared();
    return {prefs.string(Preferences::feedbackServiceURL()), prefs.string(Preferences::feedbackToken())};
}

ResourceSender::StatusError::StatusError(long status, std::optional<std::string> body)
    : Error<SenderError>(SenderError::unexpectedStatusCode, "unexpected status " + std::to_string(status)),
      status(status), body(std::move(body))
{
}

ResourceSender::ResourceSender(std::shared_ptr<RequestSending> sender, std::string endpoint, FeedbackService service)
    : sender_(std::move(sender)), endpoint_(std::move(endpoint)), service_(std::move(service))
{
}

std::string ResourceSender::base64(std::string_view bytes)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += alphabet[n & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned n = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += alphabet[n >> 18 & 63];
        out += alphabet[n >> 12 & 63];
        out += alphabet[n >> 6 & 63];
        out += '=';
    }
    return out;
}

std::optional<net::HttpRequest> ResourceSender::createRequest(const nlohmann::json& resource) const
{
    auto& logger = Support::logger();
    const std::string url = service_.baseURL + endpoint_;
    try {
        if (service_.baseURL.empty())
            throw Error<net::HttpError>(net::HttpError::invalidURL, "no feedback service is configured");
        net::checkURL(url, RequestSender::defaultConfiguration());
    } catch (const std::exception& error) {
        // Tests reach a loopback server over http; the sender's own
        // configuration decides that, so only a missing or unparsable
        // address stops here.
        const auto* httpError = dynamic_cast<const Error<net::HttpError>*>(&error);
        if (service_.baseURL.empty() || !httpError || httpError->code != net::HttpError::insecureURL) {
            logger.error({"Could not create " + endpoint_ + " url"});
            return std::nullopt;
        }
    }
    std::string body;
    try {
        body = HomeRedaction().redactJSON(resource).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const std::exception& error) {
        logger.error({"Could not convert " + endpoint_ + " to JSON", error.what()});
        return std::nullopt;
    }
    net::HttpRequest request;
    request.url = url;
    request.method = "POST";
    request.body = std::move(body);
    request.headers = {{"Authorization", "Basic " + base64("app:" + service_.token)},
                       {"Content-Type", "application/json; charset=utf-8"},
                       {"Accept", "application/json"},
                       // No "Expect: 100-continue" round trip before the body.
                       {"Expect", ""}};
    return request;
}

net::Outcome<net::DataResult> ResourceSender::handle(net::Outcome<net::DataResult> response)
{
    if (std::holds_alternative<std::exception_ptr>(response))
        return response;
    auto& result = std::get<net::DataResult>(response);
    if (result.response.status == 201)
        return response;
    std::optional<std::string> body;
    if (isUTF8(result.body))
        body = result.body;
    return std::make_exception_ptr(StatusError(result.response.status, std::move(body)));
}

void ResourceSender::send(const nlohmann::json& resource, Completion completion) const
{
    auto request = createRequest(resource);
    if (!request) {
        completion(std::make_exception_ptr(Error<SenderError>(SenderError::couldNotCreateRequest)));
        return;
    }
    sender_->perform(std::move(*request), [completion = std::move(completion)](net::Outcome<net::DataResult> outcome) {
        completion(handle(std::move(outcome)));
    });
}

std::string describeFailure(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ResourceSender::StatusError& status) {
        return "unexpectedStatusCode(" + std::to_string(status.status) + ")";
    } catch (const Error<ResourceSender::SenderError>& sender) {
        return sender.code == ResourceSender::SenderError::couldNotCreateRequest ? "couldNotCreateRequest"
                                                                                 : "unexpectedStatusCode";
    } catch (const ErrorBase& other) {
        return other.describe();
    } catch (const std::exception& other) {
        return other.what();
    } catch (...) {
        return "unknown error";
    }
}

} // namespace glyphora
