#include "remote/RemoteConfigurator.h"

#include "foundation/Localization.h"
#include "foundation/Logger.h"
#include "remote/RemoteManager.h"
#include "remote/RemoteOptionsMenu.h"

#include <system_error>

namespace glyphora {

RemoteConfigurator::RemoteConfigurator(std::shared_ptr<RemoteManager> manager, std::shared_ptr<Alerting> alerter,
                                       std::weak_ptr<RemoteImporter> delegate)
    : manager_(std::move(manager)), alerter_(std::move(alerter)), delegate_(std::move(delegate))
{
}

std::string RemoteConfigurator::additionalLanguageDescription()
{
    return formatLocalized(tr("import.google.additionalLanguage.description",
                              "Download Google fonts that are created for non-Latin scripts, including the full Noto "
                              "font collection. This requires an additional %@GB of free disk space.",
                              "Tool tip of the additional language fonts option; the placeholder is a number"),
                           {"1"});
}

std::string RemoteConfigurator::dialogMessage()
{
    return formatLocalized(tr("import.google.message",
                              "Choose which fonts to download and where you'd like to store them. Requires %@GB of "
                              "free disk space.",
                              "Message of the Google Fonts sync dialog; the placeholder is a number"),
                           {"2"});
}

std::optional<MenuItems> RemoteConfigurator::remoteMenu(const Tag& location) const
{
    if (!manager_)
        return std::nullopt;
    try {
        std::optional<GoogleSourceState> state;
        manager_->withLocation(location.id(), [&](const std::filesystem::path& folder) {
            state = manager_->googleState(folder);
        });
        if (!state)
            return std::nullopt;
        return RemoteOptionsMenu::items(*state);
    } catch (const std::exception&) {
        // A location that is no remote location shows no options.
        return std::nullopt;
    }
}

void RemoteConfigurator::choose(const Tag& location, const MenuItemDescriptor& row)
{
    Alert alert;
    alert.style = Alert::Style::warning;
    alert.messageText = tr("import.google.format.title", "Are you sure you want to change the sync options?");
    alert.informativeText = tr("import.google.format.message",
                               "Glyphora will download the necessary fonts again and replace the currently downloaded "
                               "files.");
    alert.buttons = {tr("confirm.ok", "Continue"), tr("confirm.cancel", "Cancel")};
    // The files downloaded so far are deleted and fetched again.
    alert.destructiveButton = 0;
    alert.defaultButton = 1;
    if (!alerter_) {
        return;
    }
    // The answer may come after this object is gone: it holds what it needs.
    auto manager = manager_;
    auto alerter = alerter_;
    auto delegate = delegate_;
    alerter_->show(alert, std::nullopt, [manager, alerter, delegate, location, row](AlertResponse response) {
        if (response.code != AlertResponse::firstButton)
            return;
        RemoteConfigurator(manager, alerter, delegate).apply(location, row);
    });
}

void RemoteConfigurator::apply(const Tag& location, const MenuItemDescriptor& row)
{
    const std::optional<RemoteOptionsMenu::Choice> choice = RemoteOptionsMenu::choice(row);
    if (!choice || !manager_)
        return;
    const bool isFormat = choice->format.has_value();
    try {
        if (isFormat) {
            Logger::info({"Switching font format", location.id(), GoogleSourceState::rawValue(*choice->format)});
            manager_->withLocation(location.id(), [&](const std::filesystem::path& folder) {
                manager_->updateFormat(folder, *choice->format);
            });
        } else {
            Logger::info({"Toggle include foreign", location.id(), *choice->includeForeign});
            manager_->withLocation(location.id(), [&](const std::filesystem::path& folder) {
                manager_->updateIncludeForeign(folder, *choice->includeForeign);
            });
        }
    } catch (const std::exception& error) {
        Logger::error({isFormat ? "Could not update remote font format" : "Could not update remote include foreign",
                       error.what()});
        // The location keeps its old options; the user hears of it rather than waiting for a sync.
        Alert failed;
        failed.style = Alert::Style::warning;
        failed.messageText = tr("import.google.options.error", "Could not change the sync options");
        failed.informativeText = error.what();
        if (alerter_)
            alerter_->show(failed, std::nullopt, nullptr);
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->refreshRemote(location);
}

// ---- The set-up dialog

std::optional<std::filesystem::path> RemoteConfigurator::defaultFolder()
{
    try {
        return RemoteManager::remoteStorageDirectory();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool RemoteConfigurator::isSuitableDestination(const std::optional<std::filesystem::path>& folder,
                                               const std::optional<std::filesystem::path>& defaultFolder,
                                               const DirMetaManager& meta)
{
    if (!folder)
        return false;
    std::error_code error;
    std::filesystem::directory_iterator entries(*folder, error);
    if (!error) {
        bool visible = false;
        for (const auto& entry : entries) {
            if (!entry.path().filename().string().starts_with(".")) {
                visible = true;
                break;
            }
        }
        if (!visible)
            return true;
    }
    try {
        if (meta.remote(*folder).state)
            return true;
    } catch (const std::exception&) {
        // No marker, or one that names no remote: judged by the path alone.
    }
    return defaultFolder && folder->lexically_normal() == defaultFolder->lexically_normal();
}

std::filesystem::path RemoteConfigurator::destination(const std::filesystem::path& chosen,
                                                      const std::optional<std::filesystem::path>& defaultFolder,
                                                      const DirMetaManager& meta)
{
    if (isSuitableDestination(chosen, defaultFolder, meta))
        return chosen;
    // A subfolder that is not there yet ends the search; a bounded number of
    // tries keeps a folder full of such subfolders from stalling the dialog.
    constexpr int maxTries = 100;
    for (int number = 1; number <= maxTries; ++number) {
        std::string name = subfolderName;
        if (number > 1)
            name += " " + std::to_string(number);
        const std::filesystem::path candidate = chosen / name;
        std::error_code error;
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
            return candidate;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(candidate, error)) &&
            std::filesystem::is_directory(candidate, error) && isSuitableDestination(candidate, defaultFolder, meta))
            return candidate;
    }
    return chosen / (std::string(subfolderName) + " " + std::to_string(maxTries + 1));
}

Remote RemoteConfigurator::syncRemote(ItemFormat format, bool includeForeign, const std::filesystem::path& folder,
                                      const DirMetaManager& meta)
{
    Remote remote;
    remote.type = Remote::RemoteType::Google;
    remote.lastSync = Date{};
    GoogleSourceState state;
    try {
        const Remote stored = meta.remote(folder);
        remote.lastSync = stored.lastSync;
        if (auto google = std::dynamic_pointer_cast<const GoogleSourceState>(stored.state))
            state = *google;
        else
            remote.lastSync = Date{};
    } catch (const std::exception&) {
        // No readable remote: a new location, never synced.
    }
    state.preferredFormat = format;
    state.includeForeign = includeForeign;
    remote.state = std::make_shared<const GoogleSourceState>(std::move(state));
    return remote;
}

bool RemoteConfigurator::applySyncOptions(ItemFormat format, bool includeForeign,
                                          const std::optional<std::filesystem::path>& folder)
{
    if (!folder)
        return false;
    auto delegate = delegate_.lock();
    if (!delegate)
        return false;
    const std::filesystem::path target = destination(*folder, defaultFolder());
    if (target != *folder) {
        std::error_code error;
        std::filesystem::create_directory(target, error);
        if (error) {
            Logger::warning({"Could not create Google storage dir", target.string(), error.message()});
            Alert failed;
            failed.style = Alert::Style::warning;
            failed.messageText = tr("import.google.options.error", "Could not change the sync options");
            failed.informativeText = error.message();
            if (alerter_)
                alerter_->show(failed, std::nullopt, nullptr);
            return false;
        }
    }
    delegate->importRemote(syncRemote(format, includeForeign, target), target);
    return true;
}

} // namespace glyphora
