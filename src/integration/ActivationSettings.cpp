#include "integration/ActivationSettings.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "base/paths/Paths.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace glyphora {

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t maxDesktopEntryBytes = 64 * 1024;
constexpr std::size_t maxValueBytes = 256;

// Cuts a value at a character boundary.
std::string bounded(std::string text)
{
    if (text.size() <= maxValueBytes)
        return text;
    std::size_t end = maxValueBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text;
}

// The programs served through a helper, in the pane's order.
constexpr ClientApp helperApps[] = {ClientApp::Illustrator, ClientApp::InCopy, ClientApp::InDesign,
                                    ClientApp::QuarkXPress};

bool isRunnable(const fs::path& file)
{
    std::error_code error;
    return !file.empty() && fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

} // namespace

std::optional<DesktopEntry> readDesktopEntry(const fs::path& file)
{
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error || size > maxDesktopEntryBytes) {
        if (!error)
            Support::logger().warning({"Desktop entry too large", file.string()});
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    DesktopEntry entry;
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const auto key = trimmingWhiteSpaceAndNewlines(std::string_view(line).substr(0, equals));
        const auto value = bounded(trimmingWhiteSpaceAndNewlines(std::string_view(line).substr(equals + 1)));
        if (key == "Name" && entry.name.empty())
            entry.name = value;
        else if (key == "Icon" && !entry.icon && !value.empty())
            entry.icon = value;
    }
    if (entry.name.empty())
        return std::nullopt;
    return entry;
}

std::vector<fs::path> applicationFolders()
{
    std::vector<fs::path> folders;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && *dataHome && fs::path(dataHome).is_absolute())
        folders.push_back(fs::path(dataHome) / "applications");
    else if (home && *home)
        folders.push_back(fs::path(home) / ".local/share/applications");
    const char* dataDirs = std::getenv("XDG_DATA_DIRS");
    std::string dirs = dataDirs && *dataDirs ? dataDirs : "/usr/local/share:/usr/share";
    std::stringstream stream(dirs);
    for (std::string dir; std::getline(stream, dir, ':');)
        if (!dir.empty() && fs::path(dir).is_absolute())
            folders.push_back(fs::path(dir) / "applications");
    return folders;
}

ActivationSettingsModel::ActivationSettingsModel(std::weak_ptr<AutoActivationEnabling> delegate,
                                                 std::vector<fs::path> folders, fs::path scripts, fs::path shipped)
    : delegate_(std::move(delegate)), folders_(std::move(folders)), scripts_(std::move(scripts)),
      shipped_(std::move(shipped))
{
}

fs::path ActivationSettingsModel::defaultScriptsFolder() { return paths::scripts(); }

fs::path ActivationSettingsModel::defaultShippedScriptsFolder() { return paths::resources() / "scripts"; }

std::string ActivationSettingsModel::helperName(ClientApp app) { return lowercased(rawValue(app)) + "-activator"; }

std::optional<ActivationSettingsModel::App> ActivationSettingsModel::installedApp(ClientApp id) const
{
    auto names = identifiers(id);
    for (const auto& [identifier, app] : Preferences::shared().stringDictionary(Preferences::customApps()))
        if (clientApp(app) == id)
            names.push_back(identifier);
    for (const auto& identifier : names) {
        // Identifiers name files: never a path of their own.
        if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..")
            continue;
        for (const auto& folder : folders_)
            if (auto entry = readDesktopEntry(folder / (identifier + ".desktop")))
                return App{id, entry->name, entry->icon, helperName(id),
                           isRunnable(scripts_ / helperName(id)) || isRunnable(shipped_ / helperName(id))};
    }
    return std::nullopt;
}

std::vector<ActivationSettingsModel::App> ActivationSettingsModel::apps() const
{
    std::vector<App> rows;
    for (const ClientApp app : helperApps)
        if (auto installed = installedApp(app))
            rows.push_back(std::move(*installed));
    return rows;
}

bool ActivationSettingsModel::isEnabled(ClientApp app) const
{
    const auto names = Preferences::shared().stringArray(Preferences::autoActivation());
    return std::find(names.begin(), names.end(), rawValue(app)) != names.end();
}

bool ActivationSettingsModel::setEnabled(bool enabled, ClientApp app)
{
    if (enabled && isScriptBacked(app)) {
        const auto installed = installedApp(app);
        if (!installed || !installed->helperReady) {
            Support::logger().warning({"Auto activation needs a helper", rawValue(app), helperName(app),
                                       installed ? "helper missing" : "program not installed"});
            return false;
        }
    }
    auto delegate = delegate_.lock();
    if (!delegate)
        return false;
    auto changed = onChange;
    delegate->setAutoActivation(enabled, {app}, [changed] {
        if (changed)
            changed();
    });
    return true;
}

bool ActivationSettingsModel::prefersTemporaryActivation()
{
    return Preferences::shared().boolValue(Preferences::preferTemporaryActivation());
}

void ActivationSettingsModel::setPrefersTemporaryActivation(bool value)
{
    Preferences::shared().set(value, Preferences::preferTemporaryActivation());
}

bool ActivationSettingsModel::clearsTemporaryOnQuit()
{
    return Preferences::shared().boolValue(Preferences::deactivateTemporaryOnQuit());
}

void ActivationSettingsModel::setClearsTemporaryOnQuit(bool value)
{
    Preferences::shared().set(value, Preferences::deactivateTemporaryOnQuit());
}

int ActivationSettingsModel::restoreActivations()
{
    return static_cast<int>(Preferences::shared().integer(Preferences::restoreActivations()));
}

void ActivationSettingsModel::setRestoreActivations(int value)
{
    Preferences::shared().set(static_cast<std::int64_t>(value), Preferences::restoreActivations());
}

} // namespace glyphora
