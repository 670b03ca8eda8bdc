#pragma once
// Keeps access to the library's linked folders open for as long as the
// library is in use, so that the rest of the program reads the fonts inside
// them without opening access itself. It holds one end-access action per
// folder: start() opens every linked folder found in the store, refresh()
// brings the open folders in line with the stored ones, access() records a
// folder that was just linked, didRenew() moves the access of a folder that
// moved, and stop() ends it all.
//
// Folders are keys as the shared FileAccessor counts them (absolute, without
// a trailing "/"), so a folder reached as "/a/Fonts/" and as "/a/Fonts" is
// one entry.
//
// Any thread may call it; one mutex serialises the calls, and refresh() holds
// it while it reads the store, resolves and opens. Lock order: this mutex,
// then the sandbox protector's lock, then the access registry's. The managers
// it builds have no folder accessor, so nothing calls back into it.

#include "locations/BookmarkManager.h"
#include "locations/DirAccesssing.h"
#include "locations/ExtendedSandboxProtector.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphora {

class FileAccessor;

class LocationAccessor final : public DirAccesssing {
public:
    enum class AccessingError {
        couldNotAccessWhenAlreadyAccessing,
    };

    // Makes the bookmark manager of one refresh or renewal; it must have no
    // folder accessor.
    using ManagerFactory = std::function<BookmarkManager()>;
    // The font files the system offers, switched-off ones included. Throws
    // when the system cannot list them.
    using SystemFontLister = std::function<std::vector<std::filesystem::path>()>;

    LocationAccessor(ManagerFactory makeManager, std::shared_ptr<FileAccessor> fileAccessor,
                     std::shared_ptr<ExtendedSandboxProtector> sandboxProtector, SystemFontLister listSystemFonts);
    LocationAccessor(const LocationAccessor&) = delete;
    LocationAccessor& operator=(const LocationAccessor&) = delete;

    // The process-wide instance, made on first use over the default store,
    // the shared FileAccessor and sandbox protector, and fontconfig's list.
    static const std::shared_ptr<LocationAccessor>& shared();

    // Opens access to every linked folder; then, with the preference
    // "importSystemFonts" on, hands the system's font files to the sandbox
    // protector. Throws Error<AccessingError> when folders are held already
    // (nothing else happens), or the store's error.
    void start();
    // Ends every held access and forgets the folders.
    void stop();
    // Resolves the linked folders' bookmarks (storing renewals) and holds
    // exactly those that resolved and opened: a folder held already keeps its
    // access, the others are opened, and folders no longer linked (or no
    // longer reachable) are let go. A folder that does not open is logged and
    // left out. Throws the store's error, with nothing changed.
    void refresh() override;
    // Records a folder the caller has just linked or prepared: one more count
    // in the access registry, without opening anything. Nothing when it is
    // held already.
    void access(const std::filesystem::path& url);
    // Ends the access held under each old path and opens the folder at its
    // new place. A folder that does not open there is logged and stays out
    // until the next refresh().
    void didRenew(const std::map<std::filesystem::path, Bookmarker::ResolvedResource>& directories) override;

    // The folders held now, in path order.
    std::vector<std::filesystem::path> accessedURLs();

private:
    using EndAccess = std::function<void()>;

    // The end-access action of access(): one count less, and the system's
    // access ends when none is left.
    void endAccess(const std::filesystem::path& url);
    // Opens one resolved folder; the action that ends it, or none.
    EndAccess open(const Bookmarker& bookmarker, const Bookmarker::ResolvedResource& resource, const char* failure);

    ManagerFactory makeManager_;
    std::shared_ptr<FileAccessor> fileAccessor_;
    std::shared_ptr<ExtendedSandboxProtector> sandboxProtector_;
    SystemFontLister listSystemFonts_;

    std::mutex lock_;
    std::map<std::filesystem::path, EndAccess> accessed_;
};

} // namespace glyphora
