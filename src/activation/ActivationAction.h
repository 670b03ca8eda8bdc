#pragma once
// The command that activates stored fonts for good (the activated tag) or
// for the session (the temporarily activated tag). One instance serves one
// request: it asks before activating many fonts, has the activation service
// register the files, asks whether active duplicates are to be replaced and
// runs again with the answer, records the activation, reports what could not
// be activated, and runs onDone exactly once, on the main queue.
//
// Work runs on the action queue and on the thread where the activation
// service reports; questions, the report and onDone on the main queue. Fonts
// cross threads only as resolvables. Every pending step holds the command, so
// it lives until its request has ended.

#include "activation/Activating.h"
#include "activation/FontsResolvable.h"
#include "activation/ActivationRecorder.h"
#include "foundation/Alerting.h"
#include "storage/DatabaseConfiguration.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

class ActivationAction : public std::enable_shared_from_this<ActivationAction> {
public:
    // How much one request asks and reports.
    enum class Suppression {
        all,           // no question, no report; conflicting fonts skipped
        none,          // every question and report
        informational, // no question; conflicting fonts skipped; failed fonts reported
    };
    enum class ConfirmError { cancelled, unexpected };
    using ConfirmAnswer = std::variant<std::vector<ManagedFont>, ConfirmError>;

    // The many-fonts confirmation from this count on, its second paragraph from
    // informativeFrom on.
    static constexpr std::size_t confirmFrom = 41;
    static constexpr std::size_t informativeFrom = 121;

    // The command titles shared with the menus and the other alerts.
    static const std::string& activateTitle();
    static const std::string& activateTemporarilyTitle();
    static const std::string& deactivateTitle();

    ActivationAction(std::shared_ptr<ActivationRecorder> tagger, std::shared_ptr<Activating> activator,
                     std::shared_ptr<Alerting> alerter, Suppression suppress,
                     std::optional<DatabaseConfiguration> configuration = std::nullopt);

    // Run once on the main queue when the request has ended; set before activate().
    std::function<void()> onDone;

    // The entry: tagName is the stored name of the tag applied. A tag other than
    // the two activation tags activates nothing.
    void activate(FontsResolvable fonts, const std::string& tagName);

    Suppression suppress() const { return suppress_; }

    // Steps of the flow, callable on their own.
    void confirmActivating(const std::vector<ManagedFont>& fonts, std::function<void(ConfirmAnswer)> answer);
    void handle(const ActivationResult& result, const std::string& tagName);
    std::vector<std::string> checkType1(const std::vector<ManagedFont>& fonts);
    void showReport(const std::vector<std::string>& failed, const std::vector<std::string>& skipped,
                    const std::vector<std::string>& conflicts, const std::vector<std::string>& protectedNames,
                    const std::vector<std::string>& type1, std::function<void()> then);
    void callOnDone();

private:
    using Continuation = std::function<void(ConflictResolutionOption, std::vector<ManagedFont>)>;

    void answered(ConfirmAnswer answer, const std::string& tagName);
    void resolveConflicts(const ActivationResult& result, const std::vector<ManagedFont>& fonts,
                          Continuation continuation);
    void shouldResolve(const std::vector<std::string>& conflicts, FontsResolvable from, Continuation answer);
    FontsResolvable handleOf(const std::vector<ManagedFont>& fonts) const;

    std::shared_ptr<ActivationRecorder> tagger_;
    std::shared_ptr<Activating> activator_;
    std::shared_ptr<Alerting> alerter_;
    Suppression suppress_;
    std::optional<DatabaseConfiguration> configuration_;
};

} // namespace glyphora
