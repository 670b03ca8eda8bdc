#pragma once
// Posts one JSON resource to a path of the feedback service and judges the
// answer: only 201 is accepted. The service's base address and token are
// settings, empty until configured; without an address nothing is sent and
// the completion gets couldNotCreateRequest at once. Every text that leaves
// goes through the home-folder redaction.

#include "platform/facilities/net/HttpTask.h"
#include "foundation/Error.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// Performs a request and delivers its outcome once, on any thread.
class RequestSending {
public:
    virtual ~RequestSending() = default;
    virtual void perform(net::HttpRequest request, std::function<void(net::Outcome<net::DataResult>)> completion) = 0;
};

// Over the platform's HTTP task (https only, 60 s per request).
class RequestSender final : public RequestSending {
public:
    explicit RequestSender(net::HttpConfiguration config = defaultConfiguration()) : config_(config) {}
    static net::HttpConfiguration defaultConfiguration();
    void perform(net::HttpRequest request, std::function<void(net::Outcome<net::DataResult>)> completion) override;
    const net::HttpConfiguration& config() const { return config_; }

private:
    net::HttpConfiguration config_;
};

// The feedback service as configured: base address (https, ending with "/")
// and token.
struct FeedbackService {
    std::string baseURL;
    std::string token;
    // From the settings feedbackServiceURL and feedbackToken.
    static FeedbackService configured();
};

class ResourceSender {
public:
    enum class SenderError { unexpectedStatusCode, couldNotCreateRequest };
    // unexpectedStatusCode, with the status and the body when it is UTF-8.
    class StatusError : public Error<SenderError> {
    public:
        StatusError(long status, std::optional<std::string> body);
        long status;
        std::optional<std::string> body;
    };

    using Completion = std::function<void(net::Outcome<net::DataResult>)>;
    static constexpr std::chrono::seconds timeout{60};

    ResourceSender(std::shared_ptr<RequestSending> sender, std::string endpoint,
                   FeedbackService service = FeedbackService::configured());

    // The POST of the resource, redacted; none (logged) when no request can be made.
    std::optional<net::HttpRequest> createRequest(const nlohmann::json& resource) const;
    static net::Outcome<net::DataResult> handle(net::Outcome<net::DataResult> response);
    // Calls the completion exactly once: at once on this thread when no
    // request can be made, else on the sender's thread.
    void send(const nlohmann::json& resource, Completion completion) const;

    const std::string& endpoint() const { return endpoint_; }
    static std::string base64(std::string_view bytes);

private:
    std::shared_ptr<RequestSending> sender_;
    std::string endpoint_;
    FeedbackService service_;
};

// The error of a failed outcome in a log line.
std::string describeFailure(const std::exception_ptr& error);

} // namespace glyphora
