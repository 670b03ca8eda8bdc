#pragma once
// The Activation settings: how fonts are activated by hand, the programs
// whose fonts are activated automatically and what happens at launch with
// fonts deactivated while the program was closed. Every choice is written to
// the preferences at once, except the programs, which go through the
// automatic activation (its owner, the delegate). Nothing is kept here.
// Main thread only.

#include "integration/ClientApp.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// Turns automatic activation of programs on or off; the completion follows
// when the change is done.
class AutoActivationEnabling {
public:
    virtual ~AutoActivationEnabling() = default;
    virtual void setAutoActivation(bool enabled, const std::vector<ClientApp>& apps, std::function<void()> completion) = 0;
};

// The name and icon of an installed program, from its desktop entry.
struct DesktopEntry {
    std::string name;
    // A theme icon name or an absolute file.
    std::optional<std::string> icon;
    bool operator==(const DesktopEntry&) const = default;
};

// The Name and Icon of the [Desktop Entry] group; nothing when the file is
// missing, over 64 KiB, or names nothing. Over-long values are cut.
std::optional<DesktopEntry> readDesktopEntry(const std::filesystem::path& file);
// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (or the standard
// folders) with /applications.
std::vector<std::filesystem::path> applicationFolders();

class ActivationSettingsModel {
public:
    struct App {
        ClientApp id;
        std::string name;
        // The installed program's icon, from its desktop entry.
        std::optional<std::string> icon;
        // The helper that serves the program ("indesign-activator"), and
        // whether it is in the scripts folder (or ships) ready to run.
        std::string helper;
        bool helperReady = false;
        bool operator==(const App&) const = default;
    };

    // `scripts` holds the helpers the user placed; `shipped` those that come
    // with the program.
    explicit ActivationSettingsModel(std::weak_ptr<AutoActivationEnabling> delegate = {},
                                     std::vector<std::filesystem::path> folders = applicationFolders(),
                                     std::filesystem::path scripts = defaultScriptsFolder(),
                                     std::filesystem::path shipped = defaultShippedScriptsFolder());

    static std::filesystem::path defaultScriptsFolder();
    const std::filesystem::path& scriptsFolder() const { return scripts_; }
    static std::filesystem::path defaultShippedScriptsFolder();

    // Told after a program was switched on or off.
    std::function<void()> onChange;

    // The programs served through helpers that are installed here, in their
    // order: only those with a desktop entry (found under any identifier of
    // the program, "customApps" included), since the others cannot run on
    // this system. Each row names its helper and whether it is ready.
    std::vector<App> apps() const;
    // The row of one program; nothing when none of its identifiers has a desktop entry.
    std::optional<App> installedApp(ClientApp id) const;
    // The file name of the helper that serves a script-backed program.
    static std::string helperName(ClientApp app);

    bool isEnabled(ClientApp app) const;
    // Asks the delegate; nothing happens without one. A script-backed
    // program is switched on only when it is installed and its helper is
    // ready (returns false otherwise, after a log line); switching off is
    // always allowed.
    bool setEnabled(bool enabled, ClientApp app);

    // The pane's plain preferences.
    static bool prefersTemporaryActivation();
    static void setPrefersTemporaryActivation(bool value);
    static bool clearsTemporaryOnQuit();
    static void setClearsTemporaryOnQuit(bool value);
    // 0 ask, 1 reactivate, 2 keep deactivated.
    static int restoreActivations();
    static void setRestoreActivations(int value);

private:
    std::weak_ptr<AutoActivationEnabling> delegate_;
    std::vector<std::filesystem::path> folders_;
    std::filesystem::path scripts_;
    std::filesystem::path shipped_;
};

} // namespace glyphora
