#pragma once
// The program's font activation service. Given stored fonts, it works out the
// font files behind them, sorts those into files to register, files already
// active, files that conflict with another active file of the same PostScript
// name and redundant copies, deals with the conflicts as asked, registers the
// rest through the registrar under access to the files, switches registered
// but disabled files back on, and reports per font. Deactivation unregisters
// the files (or disables those that lie in a font folder), never touching
// protected system fonts.
//
// Results are mapped back to stored fonts by the file each bookmark resolved
// to; the accessor has already stored the new path of a file found elsewhere.
//
// No lock and no mutable state: any thread may call it, concurrently. Stored
// records cross threads as plain values and are read again, with the thread's
// own database instance, where the registrar reports. Listings the system
// cannot answer are logged, and the step that needed them is skipped rather
// than taken for "nothing is active".

#include "activation/Activating.h"
#include "activation/ActivationMonitor.h"
#include "activation/ResolvedFileAccessing.h"
#include "activation/DuplicateSelecting.h"
#include "activation/Registering.h"
#include "storage/DatabaseConfiguration.h"
#include "storage/ManagedBookmark.h"

#include <memory>
#include <optional>
#include <set>

namespace glyphora {

class Database;

class Activator final : public Activating, public std::enable_shared_from_this<Activator> {
public:
    using UnregisterCallback = Registering::Callback;

    // The sorted files of one request, each list in the order met.
    struct Partition {
        std::vector<ManagedBookmark> toRegister;
        std::vector<ManagedBookmark> active;
        std::vector<ManagedBookmark> conflicts;
        std::vector<ManagedBookmark> duplicates;
    };

    // configuration: the store the fonts come from (the default one when absent).
    Activator(std::shared_ptr<ResolvedFileAccessing> bookmarkAccessor, std::shared_ptr<Registering> registrar,
              std::optional<DatabaseConfiguration> configuration = std::nullopt,
              std::shared_ptr<DuplicateSelecting> duplicateSelector = std::make_shared<PreferredDuplicateSelector>());

    const std::shared_ptr<Registering>& registrar() const { return registrar_; }
    // The monitor of activations made elsewhere, over the same registrar (when
    // it also lists what the system offers) and a tagger of the same store.
    // Not listening until the program starts it.
    const std::shared_ptr<ActivationMonitor>& monitor() const { return monitor_; }
    const std::optional<DatabaseConfiguration>& configuration() const { return configuration_; }

    void activate(const std::vector<ManagedFont>& fonts, bool temporarily, ConflictResolutionOption resolution,
                  ActivationCallback callback) override;
    void deactivate(const std::vector<ManagedFont>& fonts, DeactivationCallback callback) override;
    ConflictInfo conflictInfo(const ActivationResult& result) override;
    std::vector<ServedElsewhere> switchOffNamesakes(const std::vector<ManagedFont>& deactivated) override;
    // The files outside the library that serve none of their names because
    // they were switched off with a font of that name, switched on again for
    // the fonts now active; answers them.
    std::vector<std::filesystem::path> switchOnNamesakes(const std::vector<ManagedFont>& activated);

    // For each file, the active file serving the name of its first face that
    // has one; split into replaceable and protected copies.
    ConflictInfo findConflicts(const std::vector<ManagedBookmark>& bookmarks);
    // The files among urls that were registered but disabled and are enabled now.
    std::vector<std::filesystem::path> enableDisabled(const std::vector<std::filesystem::path>& urls);
    // Disables the files that lie in a font folder and unregisters the others
    // from their scopes; calls back once with (done, failed, errors), the
    // disabled files counted as done at the end.
    void unregister(const std::vector<std::filesystem::path>& urls, UnregisterCallback callback);

    Partition partition(const std::vector<ManagedFont>& fonts);

    // "[name (Persistent), ...]" of the fonts, each with its file's scope now.
    std::string listForm(const std::vector<ManagedFont>& fonts);
    std::string listForm(const ActivationResult& result);
    std::string listForm(const DeactivationResult& result);

private:
    std::shared_ptr<Database> database() const;
    void registerPartition(Partition partition, bool temporarily, std::optional<ResolveResult> resolveResult,
                           ActivationCallback callback);
    void resolveConflicts(const std::vector<ManagedFont>& fonts, Partition partition, bool temporarily,
                          ActivationCallback callback);
    // Takes the pairs whose active file is not in the library out of the
    // resolvable ones; answers the bookmarks of their fonts, which are
    // activated beside those files instead.
    std::set<ObjectKey> setAsideUnmanaged(ConflictInfo& info);
    // Moves the conflicts whose every twin lies outside the library to the files to register.
    void registerBesideUnmanaged(Partition& sorted);
    // The files outside the library that serve one of `names` now, with the
    // name, in the order of the names.
    std::vector<ServedElsewhere> namesakesServing(const std::set<std::string>& names);
    // Whether every face of `file` carries one of `names`: a file that also
    // holds faces of other names is never switched off for them.
    bool onlyFacesNamed(const std::filesystem::path& file, const std::set<std::string>& names);

    std::shared_ptr<ResolvedFileAccessing> bookmarkAccessor_;
    std::shared_ptr<Registering> registrar_;
    std::optional<DatabaseConfiguration> configuration_;
    std::shared_ptr<DuplicateSelecting> duplicateSelector_;
    std::shared_ptr<ActivationMonitor> monitor_;
};

} // namespace glyphora
