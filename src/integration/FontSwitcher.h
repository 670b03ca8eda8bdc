#pragma once
// Makes a font dragged out of the library the font of the text selected in
// the program it was dropped on. The stored font is activated for the
// session first when no installed font has its PostScript name; then the
// target program decides the route (route()): nothing for the desktop itself
// and for Glyphora, a run of the "switch" helper for programs driven by one,
// or the rich-text switch through Copy and Paste for the other known ones.
// The route table has a row for unknown programs too, but a drop asks for a
// switch only where drives() says yes, which it never does for them. Failures are told through a desktop notification
// that replaces the previous one.
//
// The "switch" helper is looked up in the scripts folder; none ships, so
// its routes end in scriptNotFound unless the user placed one. The target
// program is brought to the front before the helper runs. A helper answers
// exactly "true" when it switched the font. Main thread only; one
// switcher is made per drop and keeps itself alive until the switch ends.

#include "integration/ClientApp.h"
#include "integration/RichTextSwitcher.h"
#include "integration/ScriptActivator.h"
#include "platform/facilities/desktop/MessageNotifying.h"
#include "storage/ManagedFont.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// A font that programs can use now, as the routes need it.
struct SwitchFont {
    std::string postScriptName;
    std::string displayName; // the PostScript name when the face names none
    std::string familyName;
    std::string styleName;
    bool bold = false;
    bool italic = false;
};

// The program under the drop.
struct SwitchTarget {
    std::int32_t pid = 0;
    // The program's identifier (ClientApp.h); empty when unknown.
    std::string identifier;
    // Its name for people; empty when unknown.
    std::string name;
    // The installation of the program and its version, where they are known.
    std::optional<std::filesystem::path> bundlePath;
    std::optional<std::string> version;
};

class FontSwitcher : public std::enable_shared_from_this<FontSwitcher> {
public:
    enum class Error { scriptNotFound };

    struct Route {
        enum class Kind { none, script, sketchPlugin, richText };
        Kind kind = Kind::none;
        // Script routes: the handler and its parameters in order.
        std::string handler;
        std::vector<std::string> params;
        // The rich-text route.
        RichTextSwitcher::Options options;
        // Script routes that need the family and style a face does not name.
        bool missingFamilyInfo = false;
        friend bool operator==(const Route&, const Route&) = default;
    };

    // The route for a font and a program of a client program (none: unknown).
    // The Sketch plugin route carries the bundle and font; its plugin path is
    // added when the route is taken.
    static Route route(const SwitchFont& font, const SwitchTarget& target, std::optional<ClientApp> app,
                       bool hasJustBeenActivated);

    // Whether a switch into the program can do anything: a known program
    // with a route, its "switch" helper ready for a helper's route (and the
    // installation for the Sketch plugin), keys that can be typed for the
    // rich-text route. An unknown program is never driven: keys typed into
    // a program nobody knows may do anything there (in a terminal, Ctrl+C
    // stops what runs), so a drop there gets files instead.
    static bool drives(const SwitchTarget& target, std::optional<ClientApp> app, bool switchHelperReady,
                       bool canType);

    struct Services {
        std::function<std::optional<ManagedFont>(const std::string& id)> storedFont;
        // The installed font of exactly this PostScript name.
        std::function<std::optional<SwitchFont>(const std::string& postScriptName)> availableFont;
        // Activates the font for the session; `done` once the activation ended.
        std::function<void(const ManagedFont& font, std::function<void()> done)> activateForSession;
        // The "switch" helper ready to run, and the Sketch plugin that ships.
        std::function<std::optional<std::filesystem::path>()> switchScript;
        std::function<std::optional<std::filesystem::path>()> sketchPlugin;
        ScriptActivator::Launch launch;
        // Brings the program of this process id to the front; the "switch"
        // helper works on the program in front, so it runs only after this.
        std::function<void(std::int32_t pid)> bringToFront;
        std::function<void(const RichTextSwitcher::Options& options, RichTextSwitcher::Completion completion)> richText;
        std::shared_ptr<MessageNotifying> notifier;
        // Maps an identifier to its client program (default: the preferences' map).
        std::function<std::optional<ClientApp>(const std::string& identifier)> clientApp;
    };

    static constexpr const char* notificationIdentifier = "com.tallowmere.glyphora.switch.fail";

    explicit FontSwitcher(Services services);

    void switchFont(const std::string& primaryID, const std::string& primaryTitle, const SwitchTarget& target);
    void switchFont(const SwitchFont& font, const SwitchTarget& target, bool hasJustBeenActivated);

private:
    void runSwitchScript(ClientApp app, const SwitchTarget& target, const std::string& handler,
                         const std::vector<std::string>& params);
    void notifySelectionFailure(const SwitchTarget& target, bool unknownApp) const;
    void notifyFontFailure() const;

    Services services_;
};

} // namespace glyphora
