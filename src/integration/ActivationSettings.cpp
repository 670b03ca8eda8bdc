#include "integration/ActivationSettings.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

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

struct FallbackApp {
    ClientApp id;
    const char* name;
};

constexpr FallbackApp fallbackApps[] = {
    {ClientApp::Illustrator, "Adobe Illustrator"},
    {ClientApp::InCopy, "Adobe InCopy"},
    {ClientApp::InDesign, "Adobe InDesign"},
    {ClientApp::QuarkXPress, "QuarkXPress"},
};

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
                                                 std::vector<fs::path> folders)
    : delegate_(std::move(delegate)), folders_(std::move(folders))
{
}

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
                return App{id, entry->name, entry->icon};
    }
    return std::nullopt;
}

std::vector<ActivationSettingsModel::App> ActivationSettingsModel::apps() const
{
    std::vector<App> rows;
    for (const auto& fallback : fallbackApps)
        rows.push_back(installedApp(fallback.id).value_or(App{fallback.id, fallback.name, std::nullopt}));
    return rows;
}

bool ActivationSettingsModel::isEnabled(ClientApp app) const
{
    const auto names = Preferences::shared().stringArray(Preferences::autoActivation());
    return std::find(names.begin(), names.end(), rawValue(app)) != names.end();
}

void ActivationSettingsModel::setEnabled(bool enabled, ClientApp app)
{
    auto delegate = delegate_.lock();
    if (!delegate)
        return;
    auto changed = onChange;
    delegate->setAutoActivation(enabled, {app}, [changed] {
        if (changed)
            changed();
    });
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
