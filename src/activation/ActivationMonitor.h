#pragma once
// Keeps the library's record of active fonts true: fonts activated or
// deactivated outside the program (by another program, by hand, by the end
// of the login session) are noticed through the registry's
// registered-fonts-changed notification and recorded, on the action queue so
// that it never runs at the same time as a font action.
//
// At launch, once the library has been synchronised, it compares the record
// with what the system offers, records what changed, and then offers the
// fonts that lost their activation to be activated again: it asks, does so,
// or leaves them, as the preference restoreActivations says. Listings the
// system cannot answer stop the comparison before anything is written, so a
// failed listing never clears the record.

#include "activation/Activating.h"
#include "activation/ActivationsProvider.h"
#include "activation/FontsResolvable.h"
#include "activation/ActivationRecorder.h"
#include "foundation/Alerting.h"
#include "base/notify/NotificationCenter.h"
#include "storage/DatabaseConfiguration.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class ActivationMonitor : public std::enable_shared_from_this<ActivationMonitor> {
public:
    // What the restore at launch does with fonts that lost their activation;
    // the raw values are those of the preference.
    enum class Restore { ask = 0, reactivate = 1, ignore = 2 };
    enum class SyncError {
        couldNotFindTag, // an activation tag is not stored
    };

    // center: where the registry's notification is observed (the process-wide
    // centre when null; it must outlive the monitor).
    ActivationMonitor(std::shared_ptr<ActivationsProvider> registrar, std::shared_ptr<ActivationRecorder> tagger,
                      std::optional<DatabaseConfiguration> configuration = std::nullopt,
                      NotificationCenter* center = nullptr);

    const std::shared_ptr<ActivationRecorder>& tagger() const { return tagger_; }

    // Starts observing the registry's changes; a second call replaces the observer.
    void listen();
    // Stops observing (at termination).
    void stopListening();
    bool isListening() const;

    // The observer's body, on the action queue.
    void handleChange(const Notification& notification);
    // Drops the disabled files when a font folder is involved.
    std::vector<std::filesystem::path> filterAdded(const std::vector<std::filesystem::path>& urls);
    // Drops the removed files that are offered again now.
    std::vector<std::filesystem::path> filterRemoved(const std::vector<std::filesystem::path>& urls);
    // The stored fonts whose file is one of these (exact paths).
    std::vector<ManagedFont> storedFonts(const std::vector<std::filesystem::path>& urls);

    // --- Restore at launch

    // Runs syncAndRestoreActivations() the first time it is called, and never
    // again in this process: the storage manager calls it after each successful
    // start-up synchronisation. Returns whether it ran.
    bool restoreAfterSync(std::shared_ptr<Alerting> alerter, std::shared_ptr<Activating> activator,
                          std::function<void()> onDone);
    // On the calling thread: brings the record up to date; the question or
    // the activation then runs on the main queue. Never throws.
    void syncAndRestoreActivations(std::shared_ptr<Alerting> alerter, std::shared_ptr<Activating> activator,
                                   std::function<void()> onDone);
    // Records active but unrecorded fonts and clears the record of the
    // inactive ones; returns those that may be offered again. Throws.
    std::vector<ManagedFont> syncActivations();
    // The files the system offers now. Throws when it cannot answer.
    std::vector<std::filesystem::path> activeURLs();
    // The active paths no font of the tag claims, and the fonts of the tag
    // whose file is not active. Throws.
    std::pair<std::set<std::string>, std::vector<ManagedFont>> compare(const std::vector<std::filesystem::path>& active,
                                                                       const std::string& tagName);
    // Among the deactivated fonts, those that were activated for good, whose
    // name no active font carries, and whose file is not protected. Throws.
    std::vector<ManagedFont> restoreCandidates(const std::vector<ManagedFont>& fonts);

    // Main queue.
    void reactivate(FontsResolvable fonts, std::shared_ptr<Alerting> alerter, std::shared_ptr<Activating> activator,
                    std::function<void()> onDone);
    void askToRestore(const std::vector<std::string>& names, const std::shared_ptr<Alerting>& alerter,
                      std::function<void(bool restore, bool dontAskAgain)> answer);

    static Restore restorePreference();
    // The fonts as the restore question lists them: by the name the font
    // menus show, the PostScript name only when a font has no other.
    static std::vector<std::string> displayNamesOf(const std::vector<ManagedFont>& fonts);

private:
    std::shared_ptr<Database> database() const;

    std::shared_ptr<ActivationsProvider> registrar_;
    std::shared_ptr<ActivationRecorder> tagger_;
    std::optional<DatabaseConfiguration> configuration_;
    NotificationCenter* center_;
    mutable std::mutex mutex_;
    NotificationCenter::Token observerToken_;
    std::atomic<bool> restored_{false};
};

} // namespace glyphora
