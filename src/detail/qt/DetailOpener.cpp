#include "detail/qt/DetailOpener.h"

#include "detail/qt/DetailController.h"
#include "fileops/FontDelegate.h"
#include "foundation/Logger.h"
#include "library/FontTagSet.h"
#include "library/MainStorage.h"
#include "locations/FontLoadError.h"
#include "ui/alerts/AlertTexts.h"
#include "navigation/Router.h"

namespace glyphora {

void DetailOpener::openDetail(const Request& request)
{
    if (!services_.router || !services_.prefs)
        return;
    // The family's fonts in the family's order; a font without a family (or
    // one its family list lacks) is shown alone, as the overview found it.
    std::shared_ptr<Container> container;
    if (services_.storage)
        container = services_.storage->makeFamilyContainer(request.item.id());
    if (!container || !container->index(request.item.id()))
        container = request.container;
    if (!container) {
        Logger::error({"Could not find family of font", request.item.id()});
        return;
    }

    DetailCoordinator::Services services;
    services.router = services_.router;
    services.storage = services_.storage;
    services.fontDelegate = services_.fontDelegate;
    services.fontActions = services_.fontActions;
    services.prefs = services_.prefs;
    std::weak_ptr<MainStorage> storage = services_.storage;
    services.makeQuickCollection = [storage]() -> std::shared_ptr<FontCollecting> {
        auto shared = storage.lock();
        return shared ? std::make_shared<FontTagSet>(shared, Tag::quickCollection()) : nullptr;
    };
    std::weak_ptr<FontDelegate> fontDelegate = services_.fontDelegate;
    services.showLoadError = [storage, fontDelegate](const std::optional<ManagedFont>& font) {
        auto delegate = fontDelegate.lock();
        if (!delegate || !delegate->alerter())
            return;
        auto shared = storage.lock();
        auto bookmarks = shared ? shared->bookmarkManager() : nullptr;
        const FontLoadError error = bookmarks && bookmarks->storage() && bookmarks->bookmarker()
                                        ? FontLoadError::diagnose(font, *bookmarks->storage(), *bookmarks->bookmarker())
                                        : FontLoadError{FontLoadError::Absent{}};
        Alert alert;
        alert.messageText = alerttexts::text("load.error.generic.title");
        alert.informativeText = error.message();
        if (auto lines = error.detailLines(); !lines.empty())
            alert.listAccessory = std::move(lines);
        delegate->alerter()->show(alert, std::nullopt, [](AlertResponse) {});
    };

    Preferences& prefs = *services_.prefs;
    DetailTabFactories tabs = services_.tabs;
    std::weak_ptr<DetailOpener> weakSelf = weak_from_this();
    auto coordinator = DetailCoordinator::make(
        std::move(services), {request.item, request.cell, request.tab, container},
        [&prefs, tabs, weakSelf](const std::shared_ptr<DetailCoordinator>& owner,
                                 const DetailCoordinator::Request& made, const std::string& routeName) {
            auto controller = std::make_shared<DetailController>(owner, made, routeName, tabs, prefs);
            std::weak_ptr<DetailCoordinator> weakOwner = owner;
            controller->onRouteGone = [weakSelf, weakOwner] {
                auto self = weakSelf.lock();
                auto gone = weakOwner.lock();
                if (self && gone && self->current_ == gone)
                    self->current_.reset();
            };
            return std::static_pointer_cast<DetailViewing>(controller);
        });
    current_ = coordinator;
    if (auto controller = coordinator->controller())
        services_.router->push(controller->route());
}

std::shared_ptr<DetailController> DetailOpener::currentController() const
{
    if (!current_ || !current_->controller())
        return nullptr;
    return std::dynamic_pointer_cast<DetailController>(current_->controller());
}

} // namespace glyphora
