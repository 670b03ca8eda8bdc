#pragma once
// Fakes around the automatic activation manager: a desktop that reports on
// request, activators that record their calls and answer when told, and a
// small in-memory library answering store queries.

#include "integration/AutoActivatable.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace glyphora::testing {

class ReportingActivationSource final : public AppActivationSource {
public:
    std::map<Event, Handler> handlers;
    void addObserver(const AppWatcher&, Event event, Handler handler) override { handlers[event] = std::move(handler); }
    void removeObserver(const AppWatcher&, Event event) override { handlers.erase(event); }
    void report(Event event, const std::string& identifier)
    {
        if (auto found = handlers.find(event); found != handlers.end())
            found->second(RunningApp{identifier});
    }
};

class RecordingActivator final : public AutoActivatable {
public:
    RecordingActivator(ClientApp app, std::shared_ptr<std::vector<std::string>> calls, bool answerAtOnce)
        : app_(app), calls_(std::move(calls)), answerAtOnce_(answerAtOnce)
    {
    }
    ClientApp id() const override { return app_; }
    void start(const RunningApp&, Completion completion) override
    {
        calls_->push_back("start " + rawValue(app_));
        completion_ = std::move(completion);
        if (answerAtOnce_)
            completion_(std::vector<std::string>{});
    }
    void stop() override { calls_->push_back("stop " + rawValue(app_)); }
    void setActive(bool active) override
    {
        calls_->push_back(std::string(active ? "resume " : "pause ") + rawValue(app_));
    }
    void answer(const Result<std::vector<std::string>>& result) const { completion_(result); }

private:
    ClientApp app_;
    std::shared_ptr<std::vector<std::string>> calls_;
    bool answerAtOnce_;
    Completion completion_;
};

class RecordingFactory final : public ActivatorMaking {
public:
    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    std::vector<std::shared_ptr<RecordingActivator>> made;
    // Programs that get an activator; System answers its start at once.
    std::vector<ClientApp> served = {ClientApp::System, ClientApp::Illustrator, ClientApp::InDesign};
    bool installFails = false;
    std::vector<bool> installs;

    std::shared_ptr<AutoActivatable> makeActivator(ClientApp app, const FontFinder&) override
    {
        if (std::find(served.begin(), served.end(), app) == served.end())
            return nullptr;
        made.push_back(std::make_shared<RecordingActivator>(app, calls, app == ClientApp::System));
        return made.back();
    }
    void installScripts(bool silent, InstallCompletion completion) override
    {
        installs.push_back(silent);
        if (installFails)
            completion(std::make_exception_ptr(std::runtime_error("no permission for the scripts folder")));
        else
            completion(Void{});
    }
};

// Stored fonts matched in memory, the way the store evaluates a predicate.
inline std::vector<ManagedFont> matchingFonts(const std::vector<ManagedFont>& library, const StorePredicate& predicate)
{
    std::vector<ManagedFont> found;
    for (const auto& font : library) {
        const bool matches = predicate.evaluate([&](const std::string& keyPath) -> std::vector<PredicateScalar> {
            if (keyPath == "name")
                return {font.name};
            if (keyPath == "displayName")
                return {font.displayName};
            if (keyPath == "familyName")
                return {font.familyName};
            return {};
        });
        if (matches)
            found.push_back(font);
    }
    return found;
}

inline ManagedFont storedFont(std::string name, std::string displayName, std::string familyName)
{
    ManagedFont font;
    font.id = name;
    font.name = std::move(name);
    font.displayName = std::move(displayName);
    font.familyName = std::move(familyName);
    return font;
}

} // namespace glyphora::testing
