#pragma once
// Notices changes of the registered fonts, made by anyone: this program,
// another program, the user in a file manager, the end of the session. It
// watches with inotify the folders fontconfig scans, our own link folders and
// fontconfig's user configuration folder (where our configuration file
// lives); once the changes have settled (no event for the quiet period, or at
// the latest the longest wait after the first one), it brings fontconfig up
// to date, compares the files offered with those offered before, and when
// some came or went, announces it:
//
// - as the notification registeredFontsChangedNotification on the
//   notification centre, sender the watcher, user info addedFilesKey and
//   removedFilesKey, each a list of absolute path strings (possibly empty);
// - to the callback given at creation, with the same lists as paths.
//
// Both are delivered on the watcher's own background thread, one change at a
// time; receivers move to their own queue themselves. Paths are canonical, as
// FontRegistry hands them out; a file switched off counts as removed, one
// switched on again as added.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace glyphora {

class FontRegistry;
class NotificationCenter;

class FontRegistryWatcher {
public:
    static constexpr const char* registeredFontsChangedNotification = "registeredFontsChangedNotification";
    static constexpr const char* addedFilesKey = "CTFontManagerAvailableFontURLsAdded";
    static constexpr const char* removedFilesKey = "CTFontManagerAvailableFontURLsRemoved";

    struct Change {
        std::vector<std::filesystem::path> added;
        std::vector<std::filesystem::path> removed;
    };
    using Callback = std::function<void(const Change&)>;

    struct Options {
        std::chrono::milliseconds quietPeriod{300};
        std::chrono::milliseconds longestWait{2000};
        // Where the notification goes; the process-wide centre when null. It
        // must outlive the watcher.
        NotificationCenter* center = nullptr;
    };

    explicit FontRegistryWatcher(std::shared_ptr<FontRegistry> registry, Callback callback = {});
    FontRegistryWatcher(std::shared_ptr<FontRegistry> registry, Callback callback, Options options);
    // Stops watching.
    ~FontRegistryWatcher();
    FontRegistryWatcher(const FontRegistryWatcher&) = delete;
    FontRegistryWatcher& operator=(const FontRegistryWatcher&) = delete;

    // Makes our link folders and the configuration folder when missing, takes
    // the first listing of the files offered and starts the watching thread.
    // A second call while running does nothing. Throws
    // Error<FontRegistry::RegistryError> when the first listing fails, and
    // std::system_error when inotify is not available.
    void start();
    // Stops the thread; a change that has not been announced yet is dropped.
    // May be called from the callback: the thread then ends after it returns.
    void stop();
    bool isRunning() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

} // namespace glyphora
