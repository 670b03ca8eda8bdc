#pragma once
// One load of the overview's source, from reading to the shown fonts, and
// its presenter. A loader presents the loading state, then (once the first
// result is there) either the container with its reveal or the empty state,
// then every change of that container, all on the main queue. Its ready
// handler runs once, when the first result is there and before it is
// presented. A cancelled loader presents nothing more.
//
// The overview's loader reads through the library's ContainerLoader, whose
// queries run on the store's notifier thread: the main thread only receives
// finished results.

#include "library/ContainerLoader.h"
#include "lists/Overview.h"
#include "lists/OverviewControlling.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace glyphora {

class MainStorage;

class OverviewPresenting {
public:
    virtual ~OverviewPresenting() = default;
    virtual void presentContainer(std::shared_ptr<Container> container, const GridReveal& reveal) = 0;
    virtual void presentMessage(const OverviewMessage& message) = 0;
};

class OverviewLoader {
public:
    virtual ~OverviewLoader() = default;

    // Held weakly; none presents nothing.
    virtual void setPresenter(OverviewPresenting* presenter) = 0;
    // Runs once, before the first result is presented; none removes it.
    virtual void setOnReady(std::function<void()> onReady) = 0;
    virtual bool isLoadingCancelled() const = 0;
    // Abandons the load: nothing more is presented and the handler is not called.
    virtual void cancel() = 0;
    // Starts loading; called once.
    virtual void load() = 0;
    virtual const GridReveal& reveal() const = 0;

    using Factory = std::function<std::unique_ptr<OverviewLoader>(const Overview::Source&, const GridReveal&)>;
    // What one load reads besides the store, made when the load is made.
    using SourcesFactory = std::function<OrderingSources()>;
    // Whether a font file is a protected system font.
    using SystemFileTest = std::function<bool(const std::filesystem::path&)>;

    // Why a source's list is empty when something went wrong with it (a
    // location whose last sync failed): the message the list shows in place
    // of "No Fonts", none for that; and a way to hear that the answer may
    // have changed, heard while the holder it gives lives. Main thread.
    struct EmptyReasons {
        std::function<std::optional<OverviewMessage>(const Overview::Source& source)> reason;
        std::function<std::shared_ptr<void>(std::function<void()> changed)> observe;
    };

    // What a source's list shows instead of its fonts while an import the
    // user sees fills it: the import's rotating messages and its progress,
    // none when no such import runs; heard as EmptyReasons are.
    using RunningImports = EmptyReasons;

    // Loaders over the library's container loader; each load gets its own
    // sources from `makeSources` (none: the location and activation orders
    // cannot be shown and such a load ends empty). An empty list tells the
    // reason `reasons` gives, and tells it anew while it stays empty. While
    // `imports` tells of a running import, a load shows it instead of the
    // fonts and reads them once it is over; an empty list shows it too.
    static Factory libraryLoaders(std::shared_ptr<MainStorage> storage, SourcesFactory makeSources,
                                  EmptyReasons reasons = {}, RunningImports imports = {});
    // The sources of the program: a directory finder made afresh for every
    // load (a finder never sees folders linked after it first reads them),
    // over the main thread's database, and the system-font test. A test that
    // fails answers "not protected" for that folder, logged; none leaves the
    // activation order out.
    static SourcesFactory librarySources(std::shared_ptr<MainStorage> storage, SystemFileTest isSystemFile);
};

} // namespace glyphora
