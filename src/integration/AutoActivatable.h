#pragma once
// What automatic activation asks of the activator that serves one client
// program, and of the factory that makes activators. All calls on the main
// thread; an activator calls its completion there.

#include "foundation/Result.h"
#include "foundation/StorePredicate.h"
#include "integration/AppWatcher.h"
#include "integration/ClientApp.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace glyphora {

// The stored fonts matching a query; callable from any thread.
using FontFinder = std::function<std::vector<ManagedFont>(const StorePredicate& predicate)>;

class AutoActivatable {
public:
    // Success with the PostScript names to activate now, or a failure.
    using Completion = std::function<void(const Result<std::vector<std::string>>& result)>;

    virtual ~AutoActivatable() = default;
    // The client program served.
    virtual ClientApp id() const = 0;
    // Begins serving the running program. The completion may come at once,
    // later, or never.
    virtual void start(const RunningApp& app, Completion completion) = 0;
    // Ends serving; the activator is dropped afterwards.
    virtual void stop() = 0;
    // The program became active again (true) or lost the focus (false).
    virtual void setActive(bool active) = 0;
};

class ActivatorMaking {
public:
    using InstallCompletion = std::function<void(const Result<Void>& result)>;

    virtual ~ActivatorMaking() = default;
    // A new activator for the program, or none when it has no activator.
    virtual std::shared_ptr<AutoActivatable> makeActivator(ClientApp app, const FontFinder& fontFinder) = 0;
    // Installs the helpers of the script-backed programs; `silent` forbids
    // asking the user.
    virtual void installScripts(bool silent, InstallCompletion completion) = 0;
};

} // namespace glyphora
