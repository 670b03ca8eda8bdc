#include "detail/qt/DetailTabFactories.h"

#include "activation/ActionQueue.h"
#include "activation/NotesAction.h"
#include "detail/DetailCoordinator.h"
#include "detail/DetailPreviewSize.h"
#include "detail/qt/CharacterController.h"
#include "detail/qt/DetailFamilyListController.h"
#include "detail/qt/DetailFamilyPreviewController.h"
#include "detail/qt/DetailInfoController.h"
#include "detail/qt/DetailTextController.h"
#include "detail/qt/FeatureController.h"
#include "detail/qt/VariationController.h"
#include "fileops/FontDelegate.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "preview/TextLayoutProvider.h"
#include "storage/Database.h"
#include "storage/ManagedTag.h"
#include "ui/alerts/qt/Alerter.h"

#include <QApplication>

namespace glyphora {

namespace {

// The header follows the body's scrolling: it shrinks from the configured
// size as the body scrolls, and keeps a size the user locked.
class ScrollingHeaderSizing final : public DetailHeaderSizing {
public:
    HeaderPreviewSize size(const DisplayConfig& config, double scrollPosition, double width) const override
    {
        sizer_.isExpandLocked = isExpandLocked;
        sizer_.base = base ? std::optional<DetailPreviewSize::Base>({base->size, base->scrollPos}) : std::nullopt;
        const DetailPreviewSize::PreviewSize size = sizer_.previewSize(config, scrollPosition, width);
        return {size.pointSize, size.height, size.width, size.topCellHeight, size.expandedCellHeight};
    }

private:
    mutable DetailPreviewSize sizer_;
};

// The family's displayable fonts, in the family's order.
std::vector<FontItem> familyItems(const DetailTabHost& host)
{
    if (!host.family())
        return {};
    return host.family()->items();
}

std::shared_ptr<Alerting> paneAlerter()
{
    return std::make_shared<Alerter>([] { return QApplication::activeWindow(); });
}

// The custom tags of a stored font, read now.
std::vector<Tag> tagsOfFont(const ManagedFont& font)
{
    std::vector<Tag> tags;
    try {
        auto database = Database::open();
        for (const auto& stored : database->listObjects(ManagedFont::tags, font.key))
            if (auto tag = Tag::fromName(stored.name))
                tags.push_back(*tag);
    } catch (const std::exception& error) {
        Support::logger().error({"Could not read the tags of a font", error.what()});
    }
    return tags;
}

// What a tab made here owns. A base class listed before the tab's own, so it
// is made before the tab and destroyed after it: the tab may still save
// through the provider or alert while it goes.
struct PaneTabResources {
    std::unique_ptr<TextLayoutProvider> provider;
    std::shared_ptr<Alerting> alerter;
};

class InfoTab final : private PaneTabResources, public DetailInfoController {
public:
    InfoTab(std::shared_ptr<Alerting> alerter, std::shared_ptr<const FontItem> item, ManagedFont font,
            DetailInfoView::GetTags getTags, DetailInfoView::DeleteTag deleteTag)
        : PaneTabResources{nullptr, std::move(alerter)},
          DetailInfoController(std::move(item), std::move(font), std::move(getTags), std::move(deleteTag),
                               *PaneTabResources::alerter)
    {
    }
};

std::shared_ptr<DetailContentControlling> makeInfoTab(DetailTabHost& host)
{
    const std::optional<ManagedFont> stored = host.viewedStoredFont();
    if (!stored)
        return nullptr;
    std::weak_ptr<DetailCoordinator> coordinator = host.coordinator();
    auto tab = std::make_shared<InfoTab>(
        paneAlerter(), std::make_shared<const FontItem>(host.viewedFont()), *stored,
        [font = *stored] { return tagsOfFont(font); },
        [coordinator, font = *stored](const Tag& tag) {
            auto pane = coordinator.lock();
            if (!pane || !pane->fontDelegate())
                return;
            pane->fontDelegate()->apply(Tag::inverse(tag), std::vector<std::string>{font.id});
        });
    std::vector<ManagedFont> familyFonts;
    if (host.family()) {
        for (const auto& font : host.family()->managedFonts())
            familyFonts.push_back(font);
    }
    // Written off the main thread, one after another on the font actions'
    // queue, so that two quick edits end with the second.
    tab->setupNotes([](const std::string& notes,
                       const std::string& fontID) { NotesAction(actionQueue()).store(notes, fontID); },
                    familyFonts);
    return tab;
}

class TextTab final : private PaneTabResources, public DetailTextController {
public:
    TextTab(std::unique_ptr<TextLayoutProvider> provider, std::shared_ptr<Alerting> alerter,
            std::shared_ptr<const FontItem> item, const DisplayConfig& config, Options options)
        : PaneTabResources{std::move(provider), std::move(alerter)},
          DetailTextController(std::move(item), config, *PaneTabResources::provider, Preferences::shared(),
                               *PaneTabResources::alerter, std::move(options))
    {
    }
};

std::shared_ptr<DetailContentControlling> makeTextTab(DetailTabHost& host)
{
    auto provider = std::make_unique<TextLayoutProvider>(Preferences::shared(), Preferences::lastDetailTextLayout());
    provider->availableLayouts();
    DetailTextController::Options options;
    options.maxWidthKey = &Preferences::detailTextWidth();
    options.onLayoutChange = [&host] { host.tabChangedTextLayout(); };
    // The pairing button opens a new pairing window over this layout, with the family as candidates.
    options.onShowPairingStudio = [&host](const std::shared_ptr<TextLayoutModel>& model, QWidget*) {
        auto pane = host.coordinator();
        if (!pane || !pane->fontDelegate() || !pane->fontDelegate()->pairLayout)
            return;
        std::vector<std::string> ids{host.viewedFont().id()};
        if (host.family())
            for (const auto& font : host.family()->managedFonts())
                if (font.id != ids.front())
                    ids.push_back(font.id);
        pane->fontDelegate()->pairLayout(model, ids);
    };
    return std::make_shared<TextTab>(std::move(provider), paneAlerter(),
                                     std::make_shared<const FontItem>(host.viewedFont()), host.displayConfig(),
                                     std::move(options));
}

} // namespace

DetailTabFactories programDetailTabs()
{
    DetailTabFactories factories;
    factories[Detail::characters] = [](DetailTabHost& host) -> std::shared_ptr<DetailContentControlling> {
        return std::make_shared<CharacterController>(host.viewedFont(), host.displayConfig());
    };
    factories[Detail::features] = [](DetailTabHost& host) -> std::shared_ptr<DetailContentControlling> {
        return makeFeatureController(
            host.viewedFont(), host.displayConfig(),
            [&host](const DisplayFeatures& features) { host.tabChoseFeatures(features); },
            [&host](const DisplayFeature& feature, bool enabled) { host.tabCommittedFeature(feature, enabled); });
    };
    factories[Detail::variations] = [](DetailTabHost& host) -> std::shared_ptr<DetailContentControlling> {
        auto tab = std::make_shared<VariationController>(host.viewedFont(), host.displayConfig(), familyItems(host));
        tab->onChange = [&host](const DisplayConfig& config) { host.tabChangedVariations(config); };
        return tab;
    };
    factories[Detail::familyPreview] = [](DetailTabHost& host) -> std::shared_ptr<DetailContentControlling> {
        return std::make_shared<DetailFamilyPreviewController>(host.family(), host.coordinator().get());
    };
    factories[Detail::info] = makeInfoTab;
    factories[Detail::text] = makeTextTab;
    factories[Detail::familyList] = [](DetailTabHost& host) -> std::shared_ptr<DetailContentControlling> {
        return std::make_shared<DetailFamilyListController>(host.family(), Database::open());
    };
    factories.headerSizing = [](double) -> std::unique_ptr<DetailHeaderSizing> {
        return std::make_unique<ScrollingHeaderSizing>();
    };
    return factories;
}

} // namespace glyphora
