#pragma once
// Sends what the user wrote in the feedback form, with one retry without the
// log when the service answers 413 or 502, and supplies the profile that the
// form's help popover shows. The form itself (support/qt/FeedbackWindow)
// holds the reporter as its delegate.

#include "support/FeedbackMessage.h"
#include "support/ResourceSender.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

struct ProfileSegment {
    std::string title;
    std::string text;
    bool operator==(const ProfileSegment&) const = default;
};

class FeedbackWindowDelegate {
public:
    virtual ~FeedbackWindowDelegate() = default;
    // Calls back exactly once: null for success, the error otherwise; on the
    // network's thread, or on the caller's when nothing could be sent.
    virtual void send(const UserMessage& userMessage, std::function<void(std::exception_ptr)> callback) = 0;
    virtual std::vector<ProfileSegment> profileSegments() = 0;
};

class FeedbackReporter : public FeedbackWindowDelegate {
public:
    static constexpr const char* endpoint = "messages";

    explicit FeedbackReporter(std::shared_ptr<RequestSending> sender = std::make_shared<RequestSender>(),
                              std::function<FeedbackService()> service = &FeedbackService::configured);

    virtual FeedbackMessage makeMessage(const UserMessage& userMessage);
    void send(const UserMessage& userMessage, std::function<void(std::exception_ptr)> callback) override;
    // Log, Settings and System, read afresh and redacted as they would be sent.
    std::vector<ProfileSegment> profileSegments() override;

private:
    std::shared_ptr<RequestSending> sender_;
    std::function<FeedbackService()> service_;
};

} // namespace glyphora
