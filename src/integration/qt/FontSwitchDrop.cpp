#include "integration/qt/FontSwitchDrop.h"

#include "fileops/FontDelegate.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "integration/FontSwitcher.h"
#include "integration/PolledAppActivationSource.h"
#include "integration/ScriptInstaller.h"
#include "integration/qt/QtSwitchClipboard.h"
#include "platform/facilities/desktop/qt/DesktopNotifier.h"
#include "base/dispatch/DispatchQueue.h"
#include "platform/facilities/fontreg/Fontconfig.h"
#include "base/paths/Paths.h"
#include "platform/facilities/scripting/ScriptRunner.h"
#include "platform/facilities/scripting/WindowSystem.h"
#include "platform/facilities/scripting/X11Desktop.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/ModelResolver.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/drag/qt/DragWindows.h"

#include <QGuiApplication>

namespace glyphora {

namespace {

// Keystrokes through the X11 connection of the switch.
class X11Keystrokes final : public Keystrokes {
public:
    explicit X11Keystrokes(std::shared_ptr<X11Desktop> desktop) : desktop_(std::move(desktop)) {}
    bool available() const override { return desktop_ && desktop_->canType(); }
    bool raise(std::int32_t pid) override { return desktop_ && desktop_->raise(pid); }
    bool typeControl(char letter, std::int32_t pid) override
    {
        return desktop_ && desktop_->activeWindowPid() == pid && desktop_->typeControl(letter);
    }

private:
    std::shared_ptr<X11Desktop> desktop_;
};

// The windowless alerter and the notifier live as long as the process.
Alerter& alerter()
{
    static Alerter* shared = new Alerter([]() -> QWidget* { return nullptr; });
    return *shared;
}

std::shared_ptr<MessageNotifying> notifier()
{
    static std::shared_ptr<DesktopNotifier> shared = std::make_shared<DesktopNotifier>(alerter());
    return shared;
}

std::shared_ptr<Alerting> sharedAlerter()
{
    return std::shared_ptr<Alerting>(&alerter(), [](Alerting*) {});
}

// The X11 connection of font switching, made once.
std::shared_ptr<X11Desktop> desktop()
{
    static std::shared_ptr<X11Desktop> shared = windowsystem::isX11() ? X11Desktop::connect() : nullptr;
    return shared;
}

RichTextSwitcher::Schedule mainQueueSchedule()
{
    return [](std::chrono::milliseconds pause, std::function<void()> work) {
        DispatchQueue::main().asyncAfter(pause, std::move(work));
    };
}

SwitchTarget targetOf(std::int32_t pid)
{
    SwitchTarget target;
    target.pid = pid;
    target.identifier = PolledAppActivationSource::executableName(pid).value_or("");
    target.name = target.identifier;
    return target;
}

} // namespace

bool canSwitchFontsIn(std::int32_t pid)
{
    const std::shared_ptr<X11Desktop> x11 = desktop();
    if (!x11 || pid <= 0)
        return false;
    const SwitchTarget target = targetOf(pid);
    if (target.identifier.empty())
        return false;
    const std::optional<ClientApp> app = clientAppForIdentifier(target.identifier);
    if (!app)
        return false;
    // Only a program that goes by a helper's route has the helper looked for.
    const FontSwitcher::Route::Kind kind = FontSwitcher::route(SwitchFont{}, target, app, false).kind;
    const bool helperRoute = kind == FontSwitcher::Route::Kind::script || kind == FontSwitcher::Route::Kind::sketchPlugin;
    return FontSwitcher::drives(target, app, helperRoute && ScriptInstaller().readyScript("switch").has_value(),
                                x11->canType());
}

void switchFontAfterDrop(const std::shared_ptr<FontDelegate>& delegate, const std::string& fontID,
                         const std::string& title, std::int32_t pid)
{
    const std::shared_ptr<X11Desktop> x11 = desktop();
    if (!x11) {
        Support::logger().info({"Switching fonts in other programs is unavailable on this desktop",
                                windowsystem::name()});
        return;
    }
    if (pid <= 0) {
        Support::logger().debug({"Could not find running app", std::to_string(pid)});
        return;
    }
    // Never keys into a program the switcher does not know.
    if (!canSwitchFontsIn(pid)) {
        Support::logger().info({"Fonts cannot be switched in this program", std::to_string(pid)});
        return;
    }
    const SwitchTarget target = targetOf(pid);

    std::weak_ptr<FontDelegate> weakDelegate = delegate;
    FontSwitcher::Services services;
    services.storedFont = [](const std::string& id) { return FontRepo().font(id); };
    services.availableFont = [](const std::string& postScriptName) -> std::optional<SwitchFont> {
        const auto face = fontconfig::faceNamed(postScriptName);
        if (!face)
            return std::nullopt;
        return SwitchFont{face->postScriptName, face->fullName.empty() ? face->postScriptName : face->fullName,
                          face->family, face->style, face->bold, face->italic};
    };
    services.activateForSession = [weakDelegate](const ManagedFont& font, std::function<void()> done) {
        auto held = weakDelegate.lock();
        if (!held) {
            done();
            return;
        }
        held->apply(Tag::tempActive(), FontsResolvable(ModelResolver().resolvable({font})), true, [done] {
            // fontconfig learns of the new font before it is looked for again.
            DispatchQueue::main().async(done);
        });
    };
    services.switchScript = [] { return ScriptInstaller().readyScript("switch"); };
    services.sketchPlugin = []() -> std::optional<std::filesystem::path> {
        const auto plugin = paths::resources() / "scripts" / "switch-sketch.sketchplugin";
        std::error_code error;
        return std::filesystem::exists(plugin, error) ? std::optional(plugin) : std::nullopt;
    };
    auto runner = std::make_shared<ScriptRunner>();
    services.launch = [runner](const std::filesystem::path& script, const std::optional<std::string>& handler,
                               const std::vector<std::string>& params, ScriptRunning::Completion completion) {
        runScript(runner, script, handler, params, std::move(completion));
    };
    services.bringToFront = [x11](std::int32_t pid) {
        if (!x11->raise(pid))
            Support::logger().info({"Could not bring the program to the front", std::to_string(pid)});
    };
    services.richText = [x11](const RichTextSwitcher::Options& options, RichTextSwitcher::Completion completion) {
        static auto* clipboard = new QtSwitchClipboard(QGuiApplication::clipboard());
        auto switcher = std::make_shared<RichTextSwitcher>(
            std::shared_ptr<SwitchClipboard>(clipboard, [](SwitchClipboard*) {}),
            std::make_shared<X11Keystrokes>(x11), mainQueueSchedule(), sharedAlerter());
        // The keys wait for the target's window in the window manager's list.
        switcher->setWindowList(dragWindowList());
        switcher->switchFont(options, std::move(completion));
    };
    services.notifier = notifier();
    std::make_shared<FontSwitcher>(std::move(services))->switchFont(fontID, title, target);
}

} // namespace glyphora
