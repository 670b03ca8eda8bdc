#include "support/FeedbackReporter.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "support/HomeRedaction.h"
#include "window/VersionChecker.h"

namespace glyphora {

namespace {

bool isRetriedStatus(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const ResourceSender::StatusError& status) {
        return status.status == 413 || status.status == 502;
    } catch (...) {
        return false;
    }
}

void failed(const FeedbackMessage& message, const std::exception_ptr& error,
            const std::function<void(std::exception_ptr)>& callback)
{
    // The user's words never go into the log: only how long they were.
    const std::string length =
        message.description ? std::to_string(message.description->size()) + " bytes of text" : std::string("Nil");
    Support::logger().error({"Could not send feedback", describeFailure(error), length});
    callback(error);
}

} // namespace

FeedbackReporter::FeedbackReporter(std::shared_ptr<RequestSending> sender, std::function<FeedbackService()> service)
    : sender_(std::move(sender)), service_(std::move(service))
{
}

FeedbackMessage FeedbackReporter::makeMessage(const UserMessage& userMessage)
{
    FeedbackMessage message;
    message.preferences = preferencesJSON();
    message.description = userMessage.description;
    message.reference = userMessage.reference;
    message.type = userMessage.reference ? FeedbackMessage::Kind::issue : FeedbackMessage::Kind::feedback;
    message.userid = ensureUserId();
    message.username = userMessage.name ? *userMessage.name : loginName();
    message.email = userMessage.email;
    message.version = VersionChecker::shared().newVersion();
    message.release = SystemInfo::Release::standalone;
    message.os = SystemInfo::osVersion();
    message.model = SystemInfo::model();
    message.locale = SystemInfo::language();
    message.log = SystemInfo::logContents();
    return message;
}

void FeedbackReporter::send(const UserMessage& userMessage, std::function<void(std::exception_ptr)> callback)
{
    const FeedbackMessage message = makeMessage(userMessage);
    const ResourceSender sender(sender_, endpoint, service_());
    sender.send(message.json(), [sender, message, callback](net::Outcome<net::DataResult> outcome) {
        if (std::holds_alternative<net::DataResult>(outcome)) {
            Support::logger().info({"Feedback sent"});
            callback(nullptr);
            return;
        }
        const auto error = std::get<std::exception_ptr>(outcome);
        if (!isRetriedStatus(error)) {
            failed(message, error, callback);
            return;
        }
        Support::logger().warning({"Could not send feedback, retrying...", describeFailure(error)});
        FeedbackMessage smaller = message;
        smaller.log.reset();
        sender.send(smaller.json(), [smaller, callback](net::Outcome<net::DataResult> retried) {
            if (std::holds_alternative<net::DataResult>(retried)) {
                Support::logger().info({"Feedback sent"});
                callback(nullptr);
                return;
            }
            failed(smaller, std::get<std::exception_ptr>(retried), callback);
        });
    });
}

std::vector<ProfileSegment> FeedbackReporter::profileSegments()
{
    const HomeRedaction redaction;
    const auto log = SystemInfo::logContents();
    const std::string logText = log ? redaction.redact(*log) : std::string("-");

    std::string settings = "-";
    try {
        settings = redaction.redactJSON(preferencesJSON()).dump(2);
    } catch (const std::exception&) {
    }
    nlohmann::json system = {{"version", VersionChecker::shared().newVersion()},
                             {"release", SystemInfo::Release::standalone},
                             {"os", SystemInfo::osVersion()},
                             {"model", SystemInfo::model().value_or("-")},
                             {"locale", SystemInfo::language()}};
    std::string systemText = "-";
    try {
        systemText = redaction.redactJSON(system).dump(2);
    } catch (const std::exception&) {
    }
    return {
        {tr("feedback.profile.log", "Log", "Log segment title for included profile when sending feedback"), logText},
        {tr("feedback.profile.preferences", "Settings",
            "Preference segment title for included profile when sending feedback"),
         settings},
        {tr("feedback.profile.system", "System", "System segment title for included profile when sending feedback"),
         systemText},
    };
}

} // namespace glyphora
