#include "detail/DetailCoordinator.h"

#include "detail/DetailStorage.h"
#include "foundation/Logger.h"
#include "foundation/Preferences.h"
#include "library/FontProvider.h"
#include "library/MainStorage.h"
#include "base/dispatch/DispatchQueue.h"
#include "storage/Database.h"
#include "storage/repos/FontRepo.h"
#include "storage/ManagedFamily.h"
#include "navigation/Router.h"

#include <algorithm>

namespace glyphora {

std::shared_ptr<DetailCoordinator> DetailCoordinator::make(Services services, Request request,
                                                           ControllerFactory factory)
{
    if (services.storage) {
        std::weak_ptr<MainStorage> storage = services.storage;
        if (!services.findFont)
            services.findFont = [storage](const std::string& id) -> std::optional<ManagedFont> {
                auto shared = storage.lock();
                return shared && shared->fontRepo() ? shared->fontRepo()->font(id) : std::nullopt;
            };
        if (!services.makeItem)
            services.makeItem = [storage](const ManagedFont& font) -> std::optional<FontItem> {
                auto shared = storage.lock();
                return shared && shared->fontProvider() ? shared->fontProvider()->getFontItem(font) : std::nullopt;
            };
        if (!services.findFamily)
            services.findFamily = [storage](ObjectKey key) -> std::optional<ManagedFamily> {
                auto shared = storage.lock();
                if (!shared || !shared->fontRepo() || !shared->fontRepo()->db())
                    return std::nullopt;
                return shared->fontRepo()->db()->object<ManagedFamily>(key);
            };
    }
    return std::shared_ptr<DetailCoordinator>(
        new DetailCoordinator(std::move(services), std::move(request), std::move(factory)));
}

DetailCoordinator::DetailCoordinator(Services services, Request request, ControllerFactory factory)
    : services_(std::move(services)), request_(std::move(request)), factory_(std::move(factory))
{
}

std::string DetailCoordinator::routeName() const
{
    const auto stored = services_.findFont ? services_.findFont(request_.item.id()) : std::nullopt;
    if (stored) {
        if (!stored->family)
            return "unknown";
        // The family record, not the face's own familyName: the family editor
        // moves faces into families their files do not name, and the record
        // carries the localized name.
        if (services_.findFamily)
            if (const auto family = services_.findFamily(*stored->family))
                return family->displayName();
        return stored->familyName.empty() ? "unknown" : stored->familyName;
    }
    const auto& cached = request_.item.cached();
    return cached.localizedDisplayName.value_or(cached.displayName);
}

const std::shared_ptr<DetailViewing>& DetailCoordinator::controller()
{
    if (controller_ || !factory_)
        return controller_;
    controller_ = factory_(shared_from_this(), request_, routeName());
    if (controller_ && request_.container && request_.container->notifier()) {
        // The pane has just read the family: it follows from what it read,
        // so that a font deleted right after it opened is not missed.
        const auto& notifier = request_.container->notifier();
        std::weak_ptr<DetailCoordinator> weak = weak_from_this();
        subscription_ = notifier->subscribeCurrent(notifier->deliveredVersion(), [weak](const CollectionChange& change) {
            if (auto self = weak.lock())
                self->followViewedFont(change);
        });
    }
    return controller_;
}

void DetailCoordinator::followViewedFont(const CollectionChange& change)
{
    auto controller = controller_;
    if (!controller)
        return;
    if (change.isInitial()) {
        controller->refreshHeader();
        return;
    }
    const auto* update = change.asUpdate();
    if (!update)
        return;

    const auto main = static_cast<CollectionChange::Index>(controller->mainContainerIndex());
    const bool mainDeleted = std::binary_search(update->deletions.begin(), update->deletions.end(), main);
    if (mainDeleted) {
        const auto& container = request_.container;
        if (container && !container->isEmpty()) {
            auto first = services_.makeItem ? services_.makeItem(container->managed(0)) : container->item(0);
            if (first)
                controller->setFontItem(*first, std::nullopt);
            return;
        }
        // The family is gone: close the pane once this delivery is over, so
        // that the router does not change under the notification.
        std::weak_ptr<Router> router = services_.router;
        std::weak_ptr<DetailViewing> viewing = controller;
        DispatchQueue::main().async([router, viewing] {
            auto shownRouter = router.lock();
            auto shown = viewing.lock();
            if (!shownRouter || !shown)
                return;
            if (auto route = shown->route())
                shownRouter->pop(*route);
        });
        return;
    }
    if (!update->deletions.empty() || !update->insertions.empty()) {
        // Finds the viewed font's new position and reloads the header.
        const FontItem current = controller->fontItem();
        controller->setFontItem(current, std::nullopt);
    } else {
        controller->refreshHeader();
    }
}

std::optional<FontItem> DetailCoordinator::itemForID(const std::string& fontID,
                                                     std::optional<ManagedFont>& stored) const
{
    stored = services_.findFont ? services_.findFont(fontID) : std::nullopt;
    std::optional<FontItem> item;
    if (stored && services_.makeItem)
        item = services_.makeItem(*stored);
    if (!item)
        Logger::warning({"Could not get fontItem for selected font", fontID});
    return item;
}

void DetailCoordinator::mainFontChanged(const ManagedFont& font)
{
    std::optional<ManagedFont> stored;
    if (auto item = itemForID(font.id, stored); item && controller())
        controller()->setFontItem(*item, std::nullopt);
}

std::optional<std::size_t> DetailCoordinator::mainFontIndex() const
{
    if (!controller_)
        return std::nullopt;
    return controller_->mainContainerIndex();
}

void DetailCoordinator::showDetail(const std::string& fontID)
{
    std::optional<ManagedFont> stored;
    auto item = itemForID(fontID, stored);
    if (!item) {
        if (services_.showLoadError)
            services_.showLoadError(stored);
        return;
    }
    if (controller() && services_.prefs)
        controller()->setFontItem(*item, rememberedContentDetail(*services_.prefs));
}

void DetailCoordinator::showDetail(const FontItem& item, std::shared_ptr<OverviewCell>)
{
    if (controller())
        controller()->setFontItem(item, services_.prefs ? std::optional<Detail>(rememberedContentDetail(*services_.prefs))
                                                        : std::optional<Detail>(Detail::characters));
}

void DetailCoordinator::showFamily(const FontItem&, std::shared_ptr<OverviewCell>)
{
    if (controller())
        controller()->setFontItem(controller()->fontItem(), Detail::familyPreview);
}

std::shared_ptr<FontCollecting> DetailCoordinator::quickCollection()
{
    if (!quickCollection_ && services_.makeQuickCollection)
        quickCollection_ = services_.makeQuickCollection();
    return quickCollection_;
}

} // namespace glyphora
