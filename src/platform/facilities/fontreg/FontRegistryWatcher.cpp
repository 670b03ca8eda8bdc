#include "platform/facilities/fontreg/FontRegistryWatcher.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/facilities/fontreg/FontPaths.h"
#include "platform/facilities/fontreg/FontRegistry.h"
#include "base/notify/NotificationCenter.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace glyphora {

namespace {

constexpr std::uint32_t watchedEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                        IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

void makeFolder(const fs::path& folder, fs::perms permissions)
{
    std::error_code error;
    if (fs::is_directory(folder, error))
        return;
    fs::create_directories(folder, error);
    if (!error)
        fs::permissions(folder, permissions, error);
}

} // namespace

struct FontRegistryWatcher::Core {
    Core(std::shared_ptr<FontRegistry> registry, Callback callback, Options options)
        : registry(std::move(registry)), callback(std::move(callback)), options(options)
    {
    }

    ~Core()
    {
        if (inotifyFd >= 0)
            ::close(inotifyFd);
        if (stopFd >= 0)
            ::close(stopFd);
    }

    std::shared_ptr<FontRegistry> registry;
    Callback callback;
    Options options;
    const void* sender = nullptr; // the watcher, for identity only
    int inotifyFd = -1;
    int stopFd = -1;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::set<fs::path> offered;
    std::map<int, fs::path> watches;

    void watch(const fs::path& folder)
    {
        int wd = ::inotify_add_watch(inotifyFd, folder.c_str(), watchedEvents);
        if (wd >= 0)
            watches[wd] = folder;
    }

    void watchAll()
    {
        const FontRegistry::Locations& locations = registry->locations();
        std::vector<fs::path> folders{locations.persistentFolder, locations.configFile.parent_path()};
        if (locations.sessionFolder)
            folders.push_back(*locations.sessionFolder);
        try {
            for (fs::path& folder : registry->scannedFolders())
                folders.push_back(std::move(folder));
        } catch (const Error<FontRegistry::RegistryError>& error) {
            Support::logger().warning({"Could not read the font folders to watch", error.message()});
        }
        std::set<fs::path> watched;
        for (const auto& [wd, folder] : watches)
            watched.insert(folder);
        for (const fs::path& folder : folders) {
            fs::path canonical = fontpaths::canonical(folder);
            std::error_code error;
            if (!watched.contains(canonical) && fs::is_directory(canonical, error)) {
                watch(canonical);
                watched.insert(canonical);
            }
        }
    }

    std::set<fs::path> listOffered()
    {
        std::vector<fs::path> files = registry->registeredFiles();
        return {files.begin(), files.end()};
    }

    // Reads what inotify has; true when something of interest happened.
    bool drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        bool interesting = false;
        for (;;) {
            ssize_t length = ::read(inotifyFd, buffer, sizeof buffer);
            if (length < 0) {
                if (errno == EINTR)
                    continue;
                break; // EAGAIN: nothing more for now
            }
            if (length == 0)
                break;
            for (char* at = buffer; at < buffer + length;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->mask & IN_Q_OVERFLOW) {
                    interesting = true;
                    continue;
                }
                if (event->mask & IN_IGNORED) {
                    watches.erase(event->wd);
                    interesting = true;
                    continue;
                }
                // fontconfig skips hidden entries, our half-written files among them.
                if (event->len > 0 && event->name[0] == '.')
                    continue;
                interesting = true;
                if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)) && event->len > 0) {
                    // Watch a new subfolder at once, so files put into it right away are seen.
                    if (auto found = watches.find(event->wd); found != watches.end())
                        watch(found->second / event->name);
                }
            }
        }
        return interesting;
    }

    void announce()
    {
        std::set<fs::path> now;
        try {
            registry->refresh();
            now = listOffered();
        } catch (const Error<FontRegistry::RegistryError>& error) {
            Support::logger().warning({"Could not list the fonts after a change", error.message()});
            return;
        }
        watchAll();
        Change change;
        std::set_difference(now.begin(), now.end(), offered.begin(), offered.end(), std::back_inserter(change.added));
        std::set_difference(offered.begin(), offered.end(), now.begin(), now.end(),
                            std::back_inserter(change.removed));
        offered = std::move(now);
        if (change.added.empty() && change.removed.empty())
            return;

        auto strings = [](const std::vector<fs::path>& files) {
            std::vector<std::string> list;
            list.reserve(files.size());
            for (const fs::path& file : files)
                list.push_back(file.string());
            return list;
        };
        NotificationCenter& center = options.center ? *options.center : NotificationCenter::defaultCenter();
        try {
            center.post(registeredFontsChangedNotification, sender,
                        {{addedFilesKey, strings(change.added)}, {removedFilesKey, strings(change.removed)}});
        } catch (const std::exception& error) {
            Support::logger().error({"An observer of font changes failed", error.what()});
        }
        if (callback) {
            try {
                callback(change);
            } catch (const std::exception& error) {
                Support::logger().error({"An observer of font changes failed", error.what()});
            }
        }
    }

    void run()
    {
        ::pthread_setname_np(::pthread_self(), "fontreg-watch");
        bool pending = false;
        Clock::time_point first;
        Clock::time_point last;
        while (!stopping) {
            int timeout = -1;
            if (pending) {
                Clock::time_point due = std::min(last + options.quietPeriod, first + options.longestWait);
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count();
                timeout = static_cast<int>(std::max<long long>(0, left));
            }
            pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stopFd, POLLIN, 0}};
            int ready = ::poll(fds, 2, timeout);
            if (ready < 0 && errno != EINTR)
                break;
            if (stopping || (ready > 0 && (fds[1].revents & POLLIN)))
                break;
            if (ready > 0 && (fds[0].revents & POLLIN) && drain()) {
                last = Clock::now();
                if (!pending)
                    first = last;
                pending = true;
            }
            if (pending) {
                Clock::time_point due = std::min(last + options.quietPeriod, first + options.longestWait);
                if (Clock::now() >= due) {
                    pending = false;
                    announce();
                }
            }
        }
        running = false;
    }
};

FontRegistryWatcher::FontRegistryWatcher(std::shared_ptr<FontRegistry> registry, Callback callback)
    : FontRegistryWatcher(std::move(registry), std::move(callback), Options{})
{
}

FontRegistryWatcher::FontRegistryWatcher(std::shared_ptr<FontRegistry> registry, Callback callback, Options options)
    : core_(std::make_shared<Core>(std::move(registry), std::move(callback), options))
{
}

FontRegistryWatcher::~FontRegistryWatcher() { stop(); }

void FontRegistryWatcher::start()
{
    if (thread_.joinable()) {
        if (core_->running)
            return;
        thread_.join(); // its loop ended on an error: watch afresh
    }
    // A run stopped from its own callback may still be returning from it: its
    // thread was detached and keeps its own core.
    // A new core for every run, so that a thread left to finish on its own
    // never shares one with the next.
    core_ = std::make_shared<Core>(core_->registry, core_->callback, core_->options);
    core_->sender = this;
    const FontRegistry::Locations& locations = core_->registry->locations();
    makeFolder(locations.persistentFolder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
    if (locations.sessionFolder) {
        makeFolder(locations.sessionFolder->parent_path(), fs::perms::owner_all);
        makeFolder(*locations.sessionFolder, fs::perms::owner_all);
    }
    makeFolder(locations.configFile.parent_path(), fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec);

    core_->offered = core_->listOffered();
    core_->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (core_->inotifyFd < 0)
        throw std::system_error(errno, std::generic_category(), "inotify");
    core_->stopFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (core_->stopFd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
    core_->watchAll();
    core_->running = true;
    thread_ = std::thread([core = core_] { core->run(); });
}

void FontRegistryWatcher::stop()
{
    if (!thread_.joinable())
        return;
    core_->stopping = true;
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(core_->stopFd, &one, sizeof one);
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach(); // called from the callback: the thread ends when it returns
    else
        thread_.join();
}

bool FontRegistryWatcher::isRunning() const { return thread_.joinable() && core_->running; }

} // namespace glyphora
