#include "integration/FontSwitcher.h"

#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"

#include <utility>

namespace glyphora {

namespace {

std::string truth(bool value) { return value ? "true" : "false"; }

std::string nameOrQuestionMark(const SwitchTarget& target) { return target.name.empty() ? "?" : target.name; }

bool isSketchRichTextVersion(const std::optional<std::string>& version)
{
    return version && (*version == "2025.1" || version->starts_with("2025.1."));
}

} // namespace

FontSwitcher::FontSwitcher(Services services) : services_(std::move(services))
{
    if (!services_.clientApp)
        services_.clientApp = [](const std::string& identifier) { return clientAppForIdentifier(identifier); };
}

FontSwitcher::Route FontSwitcher::route(const SwitchFont& font, const SwitchTarget& target,
                                        std::optional<ClientApp> app, bool hasJustBeenActivated)
{
    Route route;
    const auto richText = [&](bool selectAll, RichTextSwitcher::PasteType type, std::chrono::milliseconds delay) {
        route.kind = Route::Kind::richText;
        route.options = {font.postScriptName, target.pid, target.name, selectAll, type, delay};
        return route;
    };
    const auto script = [&](std::vector<std::string> params) {
        route.kind = Route::Kind::script;
        route.handler = "switch" + rawValue(*app);
        route.params = std::move(params);
        return route;
    };
    using Paste = RichTextSwitcher::PasteType;
    using std::chrono::milliseconds;
    if (!app)
        return richText(false, Paste::standard, milliseconds(0));
    switch (*app) {
    case ClientApp::System:
    case ClientApp::Glyphora:
        return route;
    case ClientApp::Photoshop:
    case ClientApp::Illustrator:
    case ClientApp::AfterEffects:
    case ClientApp::Excel:
    case ClientApp::OmniGraffle:
    case ClientApp::PixelmatorPro:
        return script({font.postScriptName, target.identifier});
    case ClientApp::InDesign:
    case ClientApp::InCopy:
    case ClientApp::QuarkXPress:
        route.missingFamilyInfo = font.familyName.empty() || font.styleName.empty();
        return script({font.familyName, font.styleName, target.identifier});
    case ClientApp::Word:
    case ClientApp::PowerPoint:
        return script({font.displayName.empty() ? font.postScriptName : font.displayName, truth(font.bold),
                       truth(font.italic), target.identifier});
    case ClientApp::Sketch:
        if (isSketchRichTextVersion(target.version))
            return richText(true, Paste::matchStyle, milliseconds(0));
        route.kind = Route::Kind::sketchPlugin;
        route.handler = "switchSketch";
        route.params = {target.bundlePath ? target.bundlePath->string() : std::string(), font.postScriptName};
        return route;
    case ClientApp::AffinityStudio:
    case ClientApp::AffinityDesigner:
    case ClientApp::AffinityPhoto:
    case ClientApp::AffinityPublisher:
        return richText(true, Paste::standard, milliseconds(hasJustBeenActivated ? 1000 : 0));
    case ClientApp::Amadine:
    case ClientApp::ArtText:
    case ClientApp::Letters:
    case ClientApp::SwiftPublisher:
    case ClientApp::ArtstudioPro:
        return richText(true, Paste::standard, milliseconds(0));
    case ClientApp::MindNode:
        return richText(true, Paste::matchStyle, milliseconds(0));
    case ClientApp::TextEdit:
    case ClientApp::Notes:
        return richText(false, Paste::style, milliseconds(0));
    }
    return route;
}

bool FontSwitcher::drives(const SwitchTarget& target, std::optional<ClientApp> app, bool switchHelperReady,
                          bool canType)
{
    if (!app || target.identifier.empty() || target.identifier == ownIdentifier())
        return false;
    switch (route(SwitchFont{}, target, app, false).kind) {
    case Route::Kind::none: return false;
    case Route::Kind::script: return switchHelperReady;
    case Route::Kind::sketchPlugin: return switchHelperReady && target.bundlePath.has_value();
    case Route::Kind::richText: return canType;
    }
    return false;
}

void FontSwitcher::switchFont(const std::string& primaryID, const std::string& primaryTitle,
                              const SwitchTarget& target)
{
    const std::optional<ManagedFont> stored = services_.storedFont ? services_.storedFont(primaryID) : std::nullopt;
    if (!stored) {
        Support::logger().warning({"Could not find font to switch", primaryTitle, primaryID});
        return;
    }
    if (auto font = services_.availableFont(stored->name)) {
        switchFont(*font, target, false);
        return;
    }
    auto self = shared_from_this();
    const std::string postScriptName = stored->name;
    services_.activateForSession(*stored, [self, postScriptName, primaryID, primaryTitle, target] {
        if (auto font = self->services_.availableFont(postScriptName)) {
            self->switchFont(*font, target, true);
            return;
        }
        Support::logger().warning(
            {"Font not available after activating", primaryTitle + " (" + primaryID + ")", postScriptName});
        self->notifyFontFailure();
    });
}

void FontSwitcher::switchFont(const SwitchFont& font, const SwitchTarget& target, bool hasJustBeenActivated)
{
    // A drop on the program itself does nothing.
    if (target.identifier.empty() || target.identifier == ownIdentifier())
        return;
    Support::logger().info({"Switching font", font.postScriptName, target.identifier});
    const std::optional<ClientApp> app = services_.clientApp(target.identifier);
    if (app == ClientApp::Sketch && !target.bundlePath) {
        Support::logger().warning({"Could not get sketch app bundle"});
        return;
    }
    Route chosen = route(font, target, app, hasJustBeenActivated);
    switch (chosen.kind) {
    case Route::Kind::none:
        return;
    case Route::Kind::script:
        if (chosen.missingFamilyInfo) {
            Support::logger().warning({"Could not extract family info from font", font.postScriptName});
            notifyFontFailure();
            return;
        }
        runSwitchScript(*app, target, chosen.handler, chosen.params);
        return;
    case Route::Kind::sketchPlugin: {
        const auto plugin = services_.sketchPlugin ? services_.sketchPlugin() : std::nullopt;
        if (!plugin) {
            Support::logger().error({"Could not get sketch plugin"});
            return;
        }
        chosen.params.insert(chosen.params.begin() + 1, plugin->string());
        runSwitchScript(*app, target, chosen.handler, chosen.params);
        return;
    }
    case Route::Kind::richText: {
        auto self = shared_from_this();
        const bool unknown = !app.has_value();
        services_.richText(chosen.options, [self, target, unknown](std::optional<RichTextSwitcher::SwitchError> error) {
            if (!error) {
                Support::logger().debug({"Successfully switched font"});
            } else if (*error == RichTextSwitcher::SwitchError::noAXPermission) {
                Support::logger().warning({"Need accessibility permission"});
            } else {
                Support::logger().warning(
                    {"Failed switching font", RichTextSwitcher::describe(*error), target.identifier});
                self->notifySelectionFailure(target, unknown);
            }
        });
        return;
    }
    }
}

void FontSwitcher::runSwitchScript(ClientApp, const SwitchTarget& target, const std::string& handler,
                                   const std::vector<std::string>& params)
{
    const auto script = services_.switchScript ? services_.switchScript() : std::nullopt;
    if (!script) {
        Support::logger().warning({"Failed switching font", "scriptNotFound", target.identifier});
        notifySelectionFailure(target, false);
        return;
    }
    if (target.pid > 0 && services_.bringToFront)
        services_.bringToFront(target.pid);
    auto self = shared_from_this();
    services_.launch(*script, handler, params, [self, target](const Result<ScriptAnswer>& outcome) {
        if (!isSuccess(outcome)) {
            Support::logger().warning({"Failed switching font", errorDescription(errorOf(outcome)), target.identifier});
            self->notifySelectionFailure(target, false);
            return;
        }
        const ScriptAnswer& answer = std::get<ScriptAnswer>(outcome);
        std::optional<std::string> text = answer.text;
        if (!text && answer.list.size() == 1)
            text = answer.list.front();
        if (text == "true") {
            Support::logger().debug({"Successfully switched font"});
            return;
        }
        Support::logger().info({"No fonts switched", text.value_or(""), target.identifier});
        self->notifySelectionFailure(target, false);
    });
}

void FontSwitcher::notifySelectionFailure(const SwitchTarget& target, bool unknownApp) const
{
    if (!services_.notifier)
        return;
    const std::string name = nameOrQuestionMark(target);
    const std::string message =
        unknownApp ? formatLocalized(tr("dragging.switch.fail.unknown.message",
                                        "Select some text in %@ and try again. If it keeps failing, %@ may not "
                                        "support font switching.",
                                        "A font switch in an unknown program failed; %@ is its name (twice)"),
                                     {name, name})
                   : formatLocalized(tr("dragging.switch.fail.message", "Select some text in %@ and try again.",
                                        "A font switch failed; %@ is the program's name"),
                                     {name});
    services_.notifier->notify(tr("dragging.switch.fail.title", "Could not switch font", "Notification title"),
                               message, notificationIdentifier);
}

void FontSwitcher::notifyFontFailure() const
{
    if (!services_.notifier)
        return;
    services_.notifier->notify(
        tr("dragging.switch.fail.title", "Could not switch font", "Notification title"),
        tr("dragging.switch.fail.font.message",
           "The font couldn't be activated or some necessary font information is missing.",
           "A font switch failed for the font"),
        notificationIdentifier);
}

} // namespace glyphora
