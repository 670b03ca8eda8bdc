#pragma once
// Fonts for any program of the user that asks the font request socket for
// them (the client program "System"). The service owns the socket for the
// whole run: pings are always answered and activation requests always
// reach the program's main queue, while name and family requests are
// answered only while a System activator is started and alive. The answer is
// the files of the matching library fonts that would have to be registered;
// nothing is registered here, the asking program adds the files itself.

#include "integration/AutoActivatable.h"
#include "platform/facilities/fontrequests/FontRequestServer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class SystemAutoActivator;

class FontRequestService {
public:
    // An activation request, on the main thread: the names and the stored
    // name of the program claimed.
    using ActivationHandler =
        std::function<void(const std::vector<std::string>& postScriptNames, const std::optional<std::string>& app)>;

    // Why an activation request of the named program would be refused, or
    // nothing; on the listener's thread.
    using ActivationCheck = std::function<std::optional<std::string>(const std::optional<std::string>& app)>;

    // The requested names that match no font of the library; on the
    // listener's thread.
    using UnknownNames = std::function<std::vector<std::string>(const std::vector<std::string>& postScriptNames)>;

    FontRequestService(ActivationHandler onActivate, FontRequestServer::Options options);

    // Requests that the check refuses are answered with its reason and go no further.
    void setActivationCheck(ActivationCheck check);
    // The answer to a taken request names the names this finds (none set:
    // the answer names none).
    void setUnknownNames(UnknownNames unknownNames);

    // Opens the socket (once; later calls do nothing but report).
    bool open();
    void close();
    const FontRequestServer& server() const { return server_; }

    // The System activator's side: answering while running, through the
    // activator while it lives.
    void startAnswering(const std::shared_ptr<SystemAutoActivator>& provider);
    void stopAnswering() { answering_ = false; }
    bool isAnswering() const { return answering_; }

private:
    std::vector<std::string> answer(const FontRequest& request, const std::string& requester, pid_t pid);

    ActivationHandler onActivate_;
    mutable std::mutex checkMutex_;
    ActivationCheck check_;
    UnknownNames unknownNames_;
    std::atomic<bool> answering_ = false;
    bool everStarted_ = false;
    mutable std::mutex providerMutex_;
    std::weak_ptr<SystemAutoActivator> provider_;
    FontRequestServer server_;
};

class SystemAutoActivator final : public AutoActivatable, public std::enable_shared_from_this<SystemAutoActivator> {
public:
    // The files to register for the stored fonts (repeated files, those
    // already active and losing duplicates left out), as paths.
    using FilesToRegister = std::function<std::vector<std::string>(const std::vector<ManagedFont>& fonts)>;

    // Opens what a request reads and keeps it open while the holder it gives
    // lives: the finder and the sorting of the files then share one opening
    // of the library instead of each opening it for itself. May give none.
    using RequestScope = std::function<std::shared_ptr<void>()>;

    SystemAutoActivator(std::shared_ptr<FontRequestService> service, FontFinder resolver,
                        FilesToRegister filesToRegister, RequestScope requestScope = nullptr);

    ClientApp id() const override { return ClientApp::System; }
    // Points the service at this activator and completes at once with no names.
    void start(const RunningApp& app, Completion completion) override;
    void stop() override;
    void setActive(bool) override {}

    // The paths answering one request; on the listener's thread.
    std::vector<std::string> accessiblePaths(const FontRequest& request, const std::string& requester) const;
    // The query of one request: a name (trimmed, any letter case, PostScript
    // or display name) wins over a family (any letter case, untrimmed).
    static std::optional<StorePredicate> predicate(const FontRequest& request, const std::string& requester);

private:
    std::shared_ptr<FontRequestService> service_;
    FontFinder resolver_;
    FilesToRegister filesToRegister_;
    RequestScope requestScope_;
};

} // namespace glyphora
