#pragma once
// Automatic activation for the client programs the user chose. While an
// enabled program runs, one activator serves it: made and started when the
// program becomes active, paused and resumed with its focus, stopped when it
// quits or is turned off. Every request naming fonts by PostScript name ends
// here: the names are looked up in the library (trimmed, any letter case,
// against the PostScript and the display name) and the fonts found are
// activated for the session only, silently.
//
// An activator's completion counts only while that very activator is held: a
// late answer of one already dropped (its program quit and was started again,
// say) is ignored, and activators are dropped by identity, never by name
// alone. Main thread only; the font finder is the one member used elsewhere.

#include "foundation/Preferences.h"
#include "integration/AppWatcher.h"
#include "integration/AutoActivatable.h"
#include "integration/ClientApp.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace glyphora {

class AutoActivationManager : public std::enable_shared_from_this<AutoActivationManager> {
public:
    // Activates the fonts for the session, with every alert suppressed.
    using FontActivation = std::function<void(const std::vector<ManagedFont>& fonts)>;

    AutoActivationManager(std::shared_ptr<ActivatorMaking> factory, FontFinder fontFinder,
                          FontActivation fontActivation, AutoActivationStorage storage,
                          std::shared_ptr<AppActivationSource> activationSource);
    virtual ~AutoActivationManager() = default;
    AutoActivationManager(const AutoActivationManager&) = delete;
    AutoActivationManager& operator=(const AutoActivationManager&) = delete;

    // Adds the programs to the enabled set and applies it. With
    // interactiveInstall present and a script-backed program among them, the
    // helpers are installed first (asking the user only when true); a failed
    // installation turns every script-backed program off instead.
    virtual void enable(const std::vector<ClientApp>& apps, std::optional<bool> interactiveInstall,
                        std::function<void()> completion);
    // Stops every held activator and stops watching; the enabled set stays.
    virtual void stop();
    // Makes the held activators and the watcher follow the stored set.
    void applyEnabledApps();
    // A request naming fonts for a program, by its stored name; honoured only
    // while an activator is held for that program.
    void handleRequest(const std::vector<std::string>& postScriptNames, const std::optional<std::string>& requestingApp);

    // Why handleRequest() would ignore a request of the named program now
    // (none named, one that may not ask, or one whose activator is not held),
    // or nothing; any thread.
    std::optional<std::string> refusal(const std::optional<std::string>& requestingApp) const;
    // The requested names that match no font of the library, as the request
    // would look them up, in their order; any thread.
    std::vector<std::string> unknownNames(const std::vector<std::string>& postScriptNames) const;

    const std::map<ClientApp, std::shared_ptr<AutoActivatable>>& running() const { return running_; }
    // The watcher, made on first use.
    AppWatcher& watcher();

    // The query of one requested name: trimmed, any letter case, against the
    // PostScript name or the display name.
    static StorePredicate namePredicate(const std::string& name);

private:
    void finishScriptInstall(const Result<Void>& result, const std::vector<ClientApp>& apps,
                             const std::function<void()>& completion);
    void startActivator(ClientApp app, const RunningApp& running);
    void pauseActivator(ClientApp app);
    void appTerminated(ClientApp app);
    void stopActivator(const std::shared_ptr<AutoActivatable>& activator);
    void activatorStarted(const std::shared_ptr<AutoActivatable>& activator,
                          const Result<std::vector<std::string>>& result);
    void activate(const std::vector<std::string>& postScriptNames, ClientApp app);
    bool isHeld(const std::shared_ptr<AutoActivatable>& activator) const;

    std::map<ClientApp, std::shared_ptr<AutoActivatable>> running_;
    // The programs of running_, for refusal() on other threads.
    mutable std::mutex heldMutex_;
    std::set<ClientApp> held_;
    void noteHeld(ClientApp app, bool held);
    std::shared_ptr<ActivatorMaking> factory_;
    FontFinder fontFinder_;
    FontActivation fontActivation_;
    AutoActivationStorage storage_;
    std::shared_ptr<AppActivationSource> activationSource_;
    std::unique_ptr<AppWatcher> watcher_;
};

} // namespace glyphora
