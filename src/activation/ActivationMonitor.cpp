#include "activation/ActivationMonitor.h"

#include "activation/ActionQueue.h"
#include "activation/ActivationAction.h"
#include "activation/ActivationTags.h"
#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/Localization.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "base/dispatch/DispatchQueue.h"
#include "platform/facilities/fontreg/FontRegistryWatcher.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/live/LiveResults.h"
#include "storage/ManagedBookmark.h"
#include "storage/ManagedTag.h"
#include "storage/live/ModelResolver.h"
#include "storage/repos/TagRepo.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// The files of a notification's list: absolute paths only, others skipped.
std::vector<fs::path> filesIn(const UserInfo& info, const char* key, const char* logLine)
{
    auto found = info.find(key);
    if (found == info.end())
        return {};
    const auto* strings = std::get_if<std::vector<std::string>>(&found->second);
    if (!strings)
        return {};
    Support::logger().debug({logLine, *strings});
    std::vector<fs::path> files;
    for (const std::string& text : *strings)
        if (!text.empty() && text.front() == '/')
            files.emplace_back(text);
    return files;
}

std::vector<std::string> firstPaths(const std::vector<fs::path>& urls)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < urls.size() && i < 10; ++i)
        paths.push_back(urls[i].string());
    return paths;
}

} // namespace

ActivationMonitor::ActivationMonitor(std::shared_ptr<ActivationsProvider> registrar,
                                     std::shared_ptr<ActivationRecorder> tagger,
                                     std::optional<DatabaseConfiguration> configuration, NotificationCenter* center)
    : registrar_(std::move(registrar)), tagger_(std::move(tagger)), configuration_(std::move(configuration)),
      center_(center ? center : &NotificationCenter::defaultCenter())
{
}

std::shared_ptr<Database> ActivationMonitor::database() const
{
    return TagRepo::openDatabase(configuration_);
}

void ActivationMonitor::listen()
{
    std::weak_ptr<ActivationMonitor> weak = weak_from_this();
    auto token = center_->addObserver(FontRegistryWatcher::registeredFontsChangedNotification, nullptr,
                                      [weak](const Notification& notification) {
                                          // One at a time, never beside a font action.
                                          actionQueue().async([weak, notification] {
                                              if (auto self = weak.lock())
                                                  self->handleChange(notification);
                                          });
                                      });
    std::lock_guard lock(mutex_);
    observerToken_ = std::move(token);
}

void ActivationMonitor::stopListening()
{
    NotificationCenter::Token token;
    {
        std::lock_guard lock(mutex_);
        token = std::move(observerToken_);
    }
    if (token)
        token->remove();
}

bool ActivationMonitor::isListening() const
{
    std::lock_guard lock(mutex_);
    return observerToken_ != nullptr;
}

void ActivationMonitor::handleChange(const Notification& notification)
{
    if (notification.userInfo.empty()) {
        Support::logger().warning({"No activation changes found in notification"});
        return;
    }
    std::vector<fs::path> added = filterAdded(
        filesIn(notification.userInfo, FontRegistryWatcher::addedFilesKey, "Notified activations"));
    std::vector<fs::path> removed = filterRemoved(
        filesIn(notification.userInfo, FontRegistryWatcher::removedFilesKey, "Notified deactivations"));
    try {
        std::vector<ManagedFont> activated = storedFonts(added);
        ActivationRecorder::ActivationMeta meta(false);
        std::vector<ManagedFont> cleared = storedFonts(removed);
        tagger_->recordActivation(activated, meta, cleared);
    } catch (const std::exception& error) {
        Support::logger().error(
            {"Could not update notified activations", error.what(), firstPaths(added), firstPaths(removed)});
    }
}

std::vector<fs::path> ActivationMonitor::filterAdded(const std::vector<fs::path>& urls)
{
    bool inFolder = false;
    try {
        inFolder = std::any_of(urls.begin(), urls.end(), [&](const fs::path& url) {
            return registrar_->isInFontFolder(url);
        });
    } catch (const std::exception& error) {
        Support::logger().error({"Could not filter notified activations", error.what()});
        return urls;
    }
    if (!inFolder)
        return urls;
    std::set<fs::path> disabled;
    try {
        std::vector<fs::path> list = registrar_->getDisabledURLs();
        disabled.insert(list.begin(), list.end());
    } catch (const std::exception& error) {
        // Without the listing nothing is known to be disabled: the step is skipped.
        Support::logger().error({"Could not filter notified activations", error.what()});
        return urls;
    }
    std::vector<fs::path> kept;
    for (const fs::path& url : urls)
        if (!disabled.contains(url))
            kept.push_back(url);
    return kept;
}

std::vector<fs::path> ActivationMonitor::filterRemoved(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return urls;
    // The watcher compares listings some time before this runs on the action
    // queue; a font action queued in between may have turned the file on
    // again (a quit that cleared a temporary activation, then the same font
    // activated at once). Such a file is on: it is not cleared.
    std::set<std::string> offered;
    try {
        for (const fs::path& url : registrar_->getAvailableURLs(false))
            offered.insert(ManagedBookmark::pathOf(url));
    } catch (const std::exception& error) {
        // Without the listing the notification is taken as it is.
        Support::logger().error({"Could not filter notified deactivations", error.what()});
        return urls;
    }
    std::vector<fs::path> kept;
    for (const fs::path& url : urls)
        if (!offered.contains(ManagedBookmark::pathOf(url)))
            kept.push_back(url);
    return kept;
}

std::vector<ManagedFont> ActivationMonitor::storedFonts(const std::vector<fs::path>& urls)
{
    if (urls.empty())
        return {};
    std::vector<std::string> paths;
    for (const fs::path& url : urls)
        paths.push_back(ManagedBookmark::pathOf(url));
    return FontRepo(database()).fontsInBookmarkPaths(paths)->objects();
}

// --- Restore at launch

ActivationMonitor::Restore ActivationMonitor::restorePreference()
{
    switch (Preferences::shared().integer(Preferences::restoreActivations())) {
    case 1:
        return Restore::reactivate;
    case 2:
        return Restore::ignore;
    default:
        return Restore::ask;
    }
}

bool ActivationMonitor::restoreAfterSync(std::shared_ptr<Alerting> alerter, std::shared_ptr<Activating> activator,
                                         std::function<void()> onDone)
{
    if (restored_.exchange(true))
        return false;
    syncAndRestoreActivations(std::move(alerter), std::move(activator), std::move(onDone));
    return true;
}

std::vector<std::string> ActivationMonitor::displayNamesOf(const std::vector<ManagedFont>& fonts)
{
    // What the font menus call a font: a face without a PostScript name has a
    // display name all the same.
    std::vector<std::string> names;
    names.reserve(fonts.size());
    for (const ManagedFont& font : fonts) {
        std::string name = font.localizedDisplayName.value_or(font.displayName);
        names.push_back(name.empty() ? font.name : std::move(name));
    }
    return names;
}

void ActivationMonitor::syncAndRestoreActivations(std::shared_ptr<Alerting> alerter,
                                                  std::shared_ptr<Activating> activator, std::function<void()> onDone)
{
    std::vector<ManagedFont> fonts;
    try {
        fonts = syncActivations();
    } catch (const std::exception& error) {
        Support::logger().error({"Could not sync activations", error.what()});
        return;
    }
    if (fonts.empty())
        return;
    const Restore restore = restorePreference();
    Support::logger().info({"Detected deactivated fonts", fonts.size(), static_cast<int>(restore)});
    auto self = shared_from_this();
    FontsResolvable handle(ModelResolver(configuration_).resolvable(fonts));
    switch (restore) {
    case Restore::reactivate:
        DispatchQueue::main().async([self, handle, alerter, activator, onDone] {
            self->reactivate(handle, alerter, activator, onDone);
        });
        break;
    case Restore::ask: {
        std::vector<std::string> names = sortedLikeFileManager(displayNamesOf(fonts));
        DispatchQueue::main().async([self, names, handle, alerter, activator, onDone] {
            self->askToRestore(names, alerter, [self, handle, alerter, activator, onDone](bool restore,
                                                                                         bool dontAskAgain) {
                Support::logger().info({"Restore deactivated fonts", restore});
                if (dontAskAgain)
                    Preferences::shared().set(std::int64_t{restore ? 1 : 2}, Preferences::restoreActivations());
                if (restore)
                    self->reactivate(handle, alerter, activator, onDone);
                else if (onDone)
                    onDone();
            });
        });
        break;
    }
    case Restore::ignore:
        break;
    }
}

std::vector<ManagedFont> ActivationMonitor::syncActivations()
{
    std::vector<fs::path> active = activeURLs();
    auto [unclaimed, deactivated] = compare(active, activationtags::active);
    if (!unclaimed.empty() || !deactivated.empty()) {
        // A font action that ran between the listing and the reading of the
        // record changed both: its font would look lost (or found), and its
        // fresh record would be undone while the font stays as the action
        // left it. What still disagrees with a listing taken after the
        // reading is what changed outside the program.
        std::set<std::string> now;
        for (const fs::path& url : activeURLs())
            now.insert(ManagedBookmark::pathOf(url));
        std::erase_if(unclaimed, [&](const std::string& path) { return !now.contains(path); });
        auto db = database();
        std::erase_if(deactivated, [&](const ManagedFont& font) {
            auto bookmark = db->object<ManagedBookmark>(font.bookmark);
            return bookmark && now.contains(bookmark->path);
        });
    }
    std::vector<ManagedFont> candidates = restoreCandidates(deactivated);
    std::vector<ManagedFont> toRecord =
        storedFonts(std::vector<fs::path>(unclaimed.begin(), unclaimed.end()));
    tagger_->recordActivation(toRecord, ActivationRecorder::ActivationMeta::approximateNow(), deactivated);
    return candidates;
}

std::vector<fs::path> ActivationMonitor::activeURLs()
{
    // Protected system fonts are offered like any other: fontconfig lists them
    // and nothing of ours can switch them off.
    return registrar_->getAvailableURLs(false);
}

std::pair<std::set<std::string>, std::vector<ManagedFont>>
ActivationMonitor::compare(const std::vector<fs::path>& active, const std::string& tagName)
{
    std::set<std::string> pending;
    for (const fs::path& url : active)
        pending.insert(ManagedBookmark::pathOf(url));
    const std::set<std::string> all = pending;

    auto db = database();
    std::optional<ManagedTag> tag = TagRepo(db).tag(tagName);
    if (!tag)
        raise(SyncError::couldNotFindTag, tagName);
    std::vector<ManagedFont> deactivated;
    for (ManagedFont& font : db->backLinks(ManagedTag::fonts, tag->key)) {
        auto bookmark = db->object<ManagedBookmark>(font.bookmark);
        if (!bookmark)
            continue;
        if (pending.erase(bookmark->path) > 0 || all.contains(bookmark->path))
            continue;
        deactivated.push_back(std::move(font));
    }
    return {pending, deactivated};
}

std::vector<ManagedFont> ActivationMonitor::restoreCandidates(const std::vector<ManagedFont>& fonts)
{
    if (fonts.empty() || Preferences::shared().integer(Preferences::restoreActivations()) == 2)
        return {};
    auto db = database();
    std::optional<ManagedTag> tag = TagRepo(db).tag(activationtags::tempActive);
    if (!tag)
        raise(SyncError::couldNotFindTag, activationtags::tempActive);
    std::set<std::string> temporary;
    for (const ManagedFont& font : db->backLinks(ManagedTag::fonts, tag->key))
        temporary.insert(font.id);
    std::vector<std::string> activeNames = registrar_->getActiveNames();
    std::set<std::string> names(activeNames.begin(), activeNames.end());

    std::vector<ManagedFont> candidates;
    for (const ManagedFont& font : fonts) {
        if (temporary.contains(font.id) || names.contains(font.name))
            continue;
        auto bookmark = db->object<ManagedBookmark>(font.bookmark);
        if (!bookmark || registrar_->isProtected(bookmark->path))
            continue;
        candidates.push_back(font);
    }
    return candidates;
}

void ActivationMonitor::reactivate(FontsResolvable fonts, std::shared_ptr<Alerting> alerter,
                                   std::shared_ptr<Activating> activator, std::function<void()> onDone)
{
    auto action = std::make_shared<ActivationAction>(tagger_, std::move(activator), std::move(alerter),
                                                     ActivationAction::Suppression::informational, configuration_);
    action->onDone = std::move(onDone);
    action->activate(std::move(fonts), activationtags::active);
}

void ActivationMonitor::askToRestore(const std::vector<std::string>& names, const std::shared_ptr<Alerting>& alerter,
                                     std::function<void(bool, bool)> answer)
{
    Alert alert;
    alert.messageText = tr("activation.restore.title", "Restore activated fonts", "Question at launch");
    alert.informativeText = tr("activation.restore.message",
                               "Some fonts that were previously activated have been deactivated outside of Glyphora. "
                               "Do you want to activate these fonts again?",
                               "Question at launch about fonts deactivated elsewhere");
    alert.style = Alert::Style::informational;
    if (!names.empty()) {
        std::vector<std::string> lines;
        for (const std::string& name : names)
            lines.push_back("\u26AA\uFE0E " + name);
        alert.listAccessory = lines;
    }
    alert.showsSuppressionButton = true;
    alert.buttons = {ActivationAction::activateTitle(),
                     tr("activation.restore.ignore", "Keep Deactivated", "Button that leaves fonts deactivated")};
    alerter->show(alert, std::nullopt, [answer = std::move(answer)](AlertResponse response) {
        answer(response.code == AlertResponse::firstButton, response.suppressionChecked);
    });
}

} // namespace glyphora
