#include "window/OverviewLoader.h"

#include "foundation/LogWrapper.h"
#include "foundation/Localization.h"
#include "foundation/Support.h"
#include "library/ImportedDirectoryFinder.h"
#include "library/MainStorage.h"

#include <stdexcept>

namespace glyphora {

namespace {

class LibraryOverviewLoader final : public OverviewLoader, private ContainerPresenting {
public:
    LibraryOverviewLoader(std::shared_ptr<MainStorage> storage, OrderingSources orderingSources,
                          Overview::Source source, GridReveal reveal, EmptyReasons reasons, RunningImports imports)
        : loader_(std::move(storage), std::move(orderingSources)), source_(std::move(source)), reveal_(reveal),
          reasons_(std::move(reasons)), imports_(std::move(imports))
    {
    }

    void setPresenter(OverviewPresenting* presenter) override { presenter_ = presenter; }
    void setOnReady(std::function<void()> onReady) override { onReady_ = std::move(onReady); }
    bool isLoadingCancelled() const override { return cancelled_; }
    void cancel() override
    {
        cancelled_ = true;
        onReady_ = nullptr;
        reasonsObserver_.reset();
        importsObserver_.reset();
    }
    void load() override
    {
        if (imports_.observe)
            importsObserver_ = imports_.observe([this] { importsChanged(); });
        if (auto importing = runningImport()) {
            // The fonts are read once the import is over, in one piece.
            waitsForImport_ = true;
            showImport(*importing);
            return;
        }
        startLoading();
    }
    const GridReveal& reveal() const override { return reveal_; }

private:
    std::optional<OverviewMessage> runningImport() const
    {
        if (!imports_.reason)
            return std::nullopt;
        auto message = imports_.reason(source_);
        if (message)
            message->kind = OverviewMessage::Kind::importing;
        return message;
    }

    void showImport(const OverviewMessage& message)
    {
        // The same import told again (its record only changed hands) keeps
        // its messages turning.
        if (cancelled_ || !presenter_ || shownImport_ == message)
            return;
        shownImport_ = message;
        presenter_->presentMessage(message);
    }

    void importsChanged()
    {
        if (cancelled_)
            return;
        auto importing = runningImport();
        if (waitsForImport_) {
            if (importing) {
                showImport(*importing);
                return;
            }
            waitsForImport_ = false;
            shownImport_.reset();
            startLoading();
            return;
        }
        // An empty list shows an import that started since, and "No Fonts"
        // again when it ends with nothing; a list with fonts follows its rows.
        if (wasReady_ && !showsContainer_) {
            if (importing)
                showImport(*importing);
            else if (std::exchange(shownImport_, std::nullopt))
                presentEmpty();
        }
    }

    void startLoading()
    {
        std::shared_ptr<Container> list;
        try {
            list = loader_.startLoading(source_.request());
        } catch (const std::invalid_argument& error) {
            // An order whose sources the program could not give: nothing to list.
            Support::logger().error({"Could not load the overview's fonts", error.what()});
            showEmpty();
            return;
        }
        libraryPresenter_.present(std::move(list));
    }

    void showLoading() override
    {
        if (!cancelled_ && presenter_)
            presenter_->presentMessage({OverviewMessage::Kind::loading, {}});
    }

    void showRows(const std::shared_ptr<Container>& list, const CollectionChange& change) override
    {
        if (cancelled_)
            return;
        becomeReady();
        if (!presenter_)
            return;
        // Rows after the empty state come as a change of the list; the view
        // showed no container then, so it gets the whole list. A shown list
        // follows its container's other changes itself.
        if (!showsContainer_ || change.isInitial()) {
            shownImport_.reset();
            const GridReveal reveal = showsContainer_ || !wasReady_ ? reveal_ : GridReveal::instant();
            showsContainer_ = true;
            wasReady_ = true;
            presenter_->presentContainer(list, reveal);
        }
    }

    void showEmpty() override
    {
        if (cancelled_)
            return;
        becomeReady();
        showsContainer_ = false;
        wasReady_ = true;
        // A sync that fails after the list showed empty (the one at launch,
        // say) is told at once, and so is the one that works after it.
        if (!reasonsObserver_ && reasons_.observe)
            reasonsObserver_ = reasons_.observe([this] {
                if (!cancelled_ && wasReady_ && !showsContainer_)
                    presentEmpty();
            });
        presentEmpty();
    }

    void presentEmpty()
    {
        if (!presenter_)
            return;
        if (auto importing = runningImport()) {
            showImport(*importing);
            return;
        }
        if (reasons_.reason)
            if (auto reason = reasons_.reason(source_)) {
                reason->kind = OverviewMessage::Kind::empty;
                presenter_->presentMessage(*reason);
                return;
            }
        presenter_->presentMessage(
            {OverviewMessage::Kind::empty,
             tr("overview.empty.title", "No Fonts", "Shown in place of the font list when its source has no fonts"),
             {}});
    }

    void becomeReady()
    {
        if (auto onReady = std::exchange(onReady_, nullptr))
            onReady();
    }

    ContainerLoader loader_;
    ContainerPresenter libraryPresenter_{this};
    Overview::Source source_;
    GridReveal reveal_;
    OverviewPresenting* presenter_ = nullptr;
    std::function<void()> onReady_;
    bool cancelled_ = false;
    bool showsContainer_ = false;
    bool wasReady_ = false;
    EmptyReasons reasons_;
    std::shared_ptr<void> reasonsObserver_;
    RunningImports imports_;
    std::shared_ptr<void> importsObserver_;
    bool waitsForImport_ = false;
    std::optional<OverviewMessage> shownImport_;
};

} // namespace

OverviewLoader::Factory OverviewLoader::libraryLoaders(std::shared_ptr<MainStorage> storage,
                                                       SourcesFactory makeSources, EmptyReasons reasons,
                                                       RunningImports imports)
{
    return [storage = std::move(storage), makeSources = std::move(makeSources), reasons = std::move(reasons),
            imports = std::move(imports)](const Overview::Source& source,
                                          const GridReveal& reveal) -> std::unique_ptr<OverviewLoader> {
        return std::make_unique<LibraryOverviewLoader>(storage, makeSources ? makeSources() : OrderingSources{},
                                                       source, reveal, reasons, imports);
    };
}

OverviewLoader::SourcesFactory OverviewLoader::librarySources(std::shared_ptr<MainStorage> storage,
                                                              SystemFileTest isSystemFile)
{
    std::function<bool(const std::filesystem::path&)> guarded;
    if (isSystemFile)
        guarded = [test = std::move(isSystemFile)](const std::filesystem::path& file) {
            try {
                return test(file);
            } catch (const std::exception& error) {
                // The sort goes on: an unknown folder counts as the user's own.
                Support::logger().error({"Could not tell whether a font is a system font", file, error.what()});
                return false;
            }
        };
    return [storage = std::move(storage), guarded = std::move(guarded)] {
        OrderingSources sources;
        sources.isSystemFile = guarded;
        try {
            sources.dirFinder =
                std::make_shared<ImportedDirectoryFinder>(std::make_shared<DirRepo>(storage->store()->db()));
        } catch (const std::exception& error) {
            Support::logger().error({"Could not create dir finder", error.what()});
        }
        return sources;
    };
}

} // namespace glyphora
