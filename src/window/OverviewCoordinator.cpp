#include "window/OverviewCoordinator.h"

#include "foundation/Logger.h"
#include "library/FontTagSet.h"
#include "locations/FontLoadError.h"
#include "base/dispatch/DispatchQueue.h"
#include "base/dispatch/MainQueue.h"
#include "ui/alerts/AlertTexts.h"

#include <algorithm>

namespace glyphora {

namespace {

std::vector<std::string> predicateTexts(const std::vector<std::shared_ptr<const FontPredicatable>>& filters)
{
    std::vector<std::string> texts;
    texts.reserve(filters.size());
    for (const auto& filter : filters)
        texts.push_back(filter ? filter->predicate().description() : std::string());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// How a cell whose primary action collects shows a font: 2 in the Quick
// Collection, 0 not.
bool collectsOnPrimaryAction(const Preferences& prefs)
{
    const auto action = prefs.integer(Preferences::cellActionPrimary());
    return action == 1 || action == 2;
}

} // namespace

std::shared_ptr<OverviewCoordinator> OverviewCoordinator::make(Services services)
{
    std::shared_ptr<OverviewCoordinator> coordinator(new OverviewCoordinator(std::move(services)));
    coordinator->controller_ = coordinator->makeController();
    coordinator->subscribe();
    return coordinator;
}

OverviewCoordinator::OverviewCoordinator(Services services) : services_(std::move(services))
{
    if (!services_.prefs)
        services_.prefs = &Preferences::shared();
}

OverviewCoordinator::~OverviewCoordinator()
{
    for (auto* loader : {loader_.get(), bgLoader_.get()})
        if (loader)
            loader->cancel();
}

void OverviewCoordinator::subscribe()
{
    std::weak_ptr<OverviewCoordinator> weak = weak_from_this();
    // Preferences notify on the writing thread; the coordinator lives on the main one.
    auto onMain = [weak](void (*act)(OverviewCoordinator&)) {
        return [weak, act](const Void&) {
            auto run = [weak, act] {
                if (auto self = weak.lock())
                    act(*self);
            };
            if (isMainThread())
                run();
            else
                DispatchQueue::main().async(run);
        };
    };
    auto reloadAtTop = [](OverviewCoordinator& self) { self.loadSource(GridReveal::top()); };
    auto& prefs = *services_.prefs;
    preferenceSubs_.push_back(prefs.notifier(Preferences::collapseFamilies()).subscribe(onMain(reloadAtTop)));
    preferenceSubs_.push_back(prefs.notifier(Preferences::hideMissingGlyphs()).subscribe(onMain(reloadAtTop)));
    preferenceSubs_.push_back(prefs.notifier(Preferences::ordering()).subscribe(onMain(reloadAtTop)));
    // Saving a display writes the preference even when it keeps its value
    // (grid to column): only a real change swaps the controller.
    preferenceSubs_.push_back(
        prefs.notifier(Preferences::overviewTable()).subscribe(onMain([](OverviewCoordinator& self) {
            if (self.services_.prefs->boolValue(Preferences::overviewTable()) != self.controllerIsTable_)
                self.updateDisplay();
        })));
}

std::shared_ptr<OverviewControlling> OverviewCoordinator::makeController()
{
    auto& views = *services_.views;
    controllerIsTable_ = services_.prefs->boolValue(Preferences::overviewTable());
    return controllerIsTable_ ? views.makeTableController(*this) : views.makeGridController(*this);
}

void OverviewCoordinator::setTags(std::vector<Tag> tags, std::vector<std::shared_ptr<const FontPredicatable>> filters)
{
    const GridScrollPos position = tagHistory_.scrollPosition(tags, tags_, controller_->scrollPosition());
    tags_ = std::move(tags);
    filters_ = std::move(filters);
    if (services_.router)
        services_.router->notifyDelegate();
    // The same list again while its load has shown nothing yet (the start
    // lists every font, then the sidebar restores its selection, most often
    // every font too): the load under way follows the library and gives what
    // a new one would, and a library of 100,000 fonts is not read twice.
    const GridReveal reveal = GridReveal::animated(position);
    if (loading_ && loader_ && !loader_->isLoadingCancelled() && loader_->reveal() == reveal &&
        isSameLoad(*loading_, source()))
        return;
    loadSource(reveal);
}

bool OverviewCoordinator::isSameLoad(const Overview::Source& one, const Overview::Source& other)
{
    return one.tags == other.tags && predicateTexts(one.filters) == predicateTexts(other.filters) &&
           one.filterMissingGlyphs == other.filterMissingGlyphs && one.groupByFamily == other.groupByFamily &&
           one.ordering == other.ordering && one.subordering == other.subordering;
}

void OverviewCoordinator::setFilters(std::vector<std::shared_ptr<const FontPredicatable>> filters)
{
    if (predicateTexts(filters) == predicateTexts(filters_))
        return;
    filters_ = std::move(filters);
    loadSource(GridReveal::position(GridScrollPos::top()));
}

Overview::Source OverviewCoordinator::source() const
{
    const auto& prefs = *services_.prefs;
    const bool collapse = prefs.boolValue(Preferences::collapseFamilies());
    const bool table = prefs.boolValue(Preferences::overviewTable());
    Overview::Source source;
    source.tags = tags_;
    source.filters = filters_;
    if (prefs.boolValue(Preferences::hideMissingGlyphs())) {
        const DisplayConfig config = controller_->displayConfig();
        if (const auto* text = std::get_if<DisplayContent::Text>(&config.content.value))
            source.filterMissingGlyphs = text->text;
    }
    source.groupByFamily = collapse || table;
    source.ordering = services_.storage->ordering();
    source.subordering = collapse && !table ? Ordering::Subordering::neutral : Ordering::Subordering::appearance;
    return source;
}

void OverviewCoordinator::loadSource(const GridReveal& reveal)
{
    if (loader_)
        loader_->cancel();
    if (bgLoader_) {
        bgLoader_->cancel();
        bgLoader_->setOnReady(nullptr);
        retire(std::move(bgLoader_));
    }

    const Overview::Source loaded = source();
    std::shared_ptr<OverviewLoader> loader = services_.makeLoader(loaded, reveal);
    loading_.reset();
    if (reveal.kind == GridReveal::Kind::animated) {
        loader->setPresenter(this);
        retire(std::exchange(loader_, loader));
        loading_ = loaded;
    } else {
        std::weak_ptr<OverviewCoordinator> weak = weak_from_this();
        std::weak_ptr<OverviewLoader> weakLoader = loader;
        loader->setOnReady([weak, weakLoader] {
            auto self = weak.lock();
            auto ready = weakLoader.lock();
            if (!self || !ready || self->bgLoader_ != ready)
                return;
            ready->setOnReady(nullptr);
            ready->setPresenter(self.get());
            self->retire(std::exchange(self->loader_, ready));
            self->bgLoader_.reset();
        });
        bgLoader_ = loader;
    }
    loader->load();
}

void OverviewCoordinator::retire(std::shared_ptr<OverviewLoader> loader)
{
    if (!loader)
        return;
    loader->cancel();
    loader->setPresenter(nullptr);
    // The loader may be the caller further up the stack (a presentation that
    // led to a new load): it goes once the stack has unwound.
    DispatchQueue::main().async([loader = std::move(loader)] {});
}

void OverviewCoordinator::updateDisplay()
{
    controller_ = makeController();
    std::weak_ptr<OverviewCoordinator> weak = weak_from_this();
    auto loadAtTop = [weak] {
        if (auto self = weak.lock())
            self->loadSource(GridReveal::top());
    };
    if (services_.router)
        services_.router->replaceRoot(controller_, loadAtTop);
    else
        loadAtTop();
}

void OverviewCoordinator::presentContainer(std::shared_ptr<Container> container, const GridReveal& reveal)
{
    loading_.reset();
    controller_->setContainer(std::move(container), reveal);
}

void OverviewCoordinator::presentMessage(const OverviewMessage& message)
{
    if (message.kind != OverviewMessage::Kind::loading)
        loading_.reset();
    controller_->showMessage(message);
}

bool OverviewCoordinator::isQuickCollectionShown() const
{
    return tags_.size() == 1 && tags_.front() == Tag::quickCollection();
}

std::string OverviewCoordinator::title() const
{
    if (tags_.empty())
        return "Glyphora";
    // The "#" asks the title item for the tag icon; the user reads the tag's
    // title, never its stored id.
    std::string title = "#" + tags_.front().displayName();
    if (tags_.size() >= 2)
        title += " +" + std::to_string(tags_.size() - 1);
    return title;
}

void OverviewCoordinator::showDetail(const std::string& fontID, std::optional<DetailTab> tab)
{
    auto cell = controller_->cell(fontID);
    if (cell) {
        if (auto item = cell->fontItem(); item && item->id() == fontID) {
            openDetail(*item, std::move(cell), tab);
            return;
        }
        // The cell shows another font by now: the detail must not grow out of it.
        cell.reset();
    }

    auto& storage = *services_.storage;
    const auto item = storage.makeResultsContainer(fontID)->firstItem();
    if (!item) {
        Logger::error({"Could not load font by id", fontID});
        const auto font = storage.fontRepo()->font(fontID);
        auto bookmarks = storage.bookmarkManager();
        const FontLoadError error = bookmarks && bookmarks->storage() && bookmarks->bookmarker()
                                        ? FontLoadError::diagnose(font, *bookmarks->storage(), *bookmarks->bookmarker())
                                        : FontLoadError{FontLoadError::Absent{}};
        if (services_.alerter) {
            Alert alert;
            alert.messageText = alerttexts::text("load.error.generic.title");
            alert.informativeText = error.message();
            if (auto lines = error.detailLines(); !lines.empty())
                alert.listAccessory = std::move(lines);
            services_.alerter->show(alert, std::nullopt, [](AlertResponse) {});
        }
        return;
    }

    if (!cell) {
        DetachedCellSpec spec{*item, item->cached().localizedDisplayName.value_or(item->cached().displayName),
                              controller_->displayConfig(), controller_->cellSize(), std::nullopt};
        if (collectsOnPrimaryAction(*services_.prefs)) {
            const auto font = storage.fontRepo()->font(fontID);
            const bool collected = font && storage.tagStorage()->font(*font, Tag::quickCollection());
            spec.collectedState = collected ? 2 : 0;
        }
        cell = services_.views->makeDetachedCell(spec);
    }
    openDetail(*item, std::move(cell), tab);
}

void OverviewCoordinator::openDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell,
                                     std::optional<DetailTab> tab)
{
    if (!services_.detail)
        return;
    DetailOpening::Request request{item, std::move(cell), tab, services_.storage->makeResultsContainer(item.id())};
    services_.detail->openDetail(request);
}

void OverviewCoordinator::mainFontChanged(const ManagedFont& font)
{
    const auto item = services_.storage->makeResultsContainer(font.id)->firstItem();
    controller_->setMainFont(item, font);
}

void OverviewCoordinator::showDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell)
{
    if (cell)
        openDetail(item, std::move(cell), std::nullopt);
    else
        showDetail(item.id(), std::nullopt);
}

void OverviewCoordinator::showFamily(const FontItem& item, std::shared_ptr<OverviewCell> cell)
{
    openDetail(item, std::move(cell), DetailTab::familyPreview);
}

bool OverviewCoordinator::isSortedByName() const { return services_.storage->ordering().key == Ordering::Key::name; }

std::shared_ptr<FontCollecting> OverviewCoordinator::quickCollection()
{
    if (!quickCollection_)
        quickCollection_ = std::make_shared<FontTagSet>(services_.storage, Tag::quickCollection());
    return quickCollection_;
}

} // namespace glyphora
