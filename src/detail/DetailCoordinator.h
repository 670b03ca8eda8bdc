#pragma once
// One open detail pane: the pane's controller and the live list of the
// viewed font's family. The overview opens it and pushes its controller on
// the router; from then on the coordinator answers the pane's font-list
// requests (another style chosen, details of a font asked for, activation,
// Quick Collection) and keeps the pane consistent as the family changes:
// a viewed font that leaves the family gives way to the family's first font,
// and a family that empties closes the pane on a later turn of the main
// queue (never while the change is being delivered). Main thread only.

#include "detail/DetailControlling.h"
#include "library/Container.h"
#include "library/FontItem.h"
#include "storage/ManagedFamily.h"
#include "storage/live/Notifier.h"
#include "lists/FontListDelegate.h"
#include "navigation/Routable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

class FontCollecting;
class FontDelegate;
class MainStorage;
class OverviewCell;
class Preferences;
class Router;

// What the coordinator drives: the pane's controller.
class DetailViewing {
public:
    virtual ~DetailViewing() = default;
    // The position of the viewed font in the family's container.
    virtual std::size_t mainContainerIndex() const = 0;
    virtual const FontItem& fontItem() const = 0;
    // Makes the font the viewed one and shows the tab; none keeps the tab.
    virtual void setFontItem(const FontItem& item, std::optional<Detail> detail) = 0;
    virtual void refreshHeader() = 0;
    // The pane as a screen of the router.
    virtual std::shared_ptr<Routable> route() = 0;
};

class DetailCoordinator final : public FontListDelegate, public std::enable_shared_from_this<DetailCoordinator> {
public:
    struct Services {
        std::shared_ptr<Router> router;
        // Optional: without it the route name falls back to the item's name
        // and fonts are looked up only through findFont/makeItem.
        std::shared_ptr<MainStorage> storage;
        std::shared_ptr<FontDelegate> fontDelegate;
        std::shared_ptr<FontActing> fontActions;
        // Outlives the coordinator.
        Preferences* prefs = nullptr;
        // A stored font by id, and its displayable item.
        std::function<std::optional<ManagedFont>(const std::string& id)> findFont;
        std::function<std::optional<FontItem>(const ManagedFont& font)> makeItem;
        // A stored family by its key (none when it is gone).
        std::function<std::optional<ManagedFamily>(ObjectKey key)> findFamily;
        // Tells the user that the font (none: unknown) cannot be loaded.
        std::function<void(const std::optional<ManagedFont>& font)> showLoadError;
        // The Quick Collection; made on first use.
        std::function<std::shared_ptr<FontCollecting>()> makeQuickCollection;
    };
    struct Request {
        FontItem item;
        std::shared_ptr<OverviewCell> cell;
        std::optional<Detail> detail;
        // The family's fonts in the family's order.
        std::shared_ptr<Container> container;
    };
    // Makes the pane's controller for a coordinator (which it holds weakly)
    // and a route name.
    using ControllerFactory = std::function<std::shared_ptr<DetailViewing>(
        const std::shared_ptr<DetailCoordinator>& coordinator, const Request& request, const std::string& routeName)>;

    // Fills findFont, makeItem and findFamily from the storage where they are empty.
    static std::shared_ptr<DetailCoordinator> make(Services services, Request request, ControllerFactory factory);

    // The pane's controller, made on first read.
    const std::shared_ptr<DetailViewing>& controller();
    const std::shared_ptr<Container>& container() const { return request_.container; }
    const Request& request() const { return request_; }
    const Services& services() const { return services_; }

    // The title of the route: the family's name, "unknown" for a stored
    // font without a family, the item's name for a font not in the store.
    std::string routeName() const;

    // --- FontListDelegate
    void mainFontChanged(const ManagedFont& font) override;
    std::optional<std::size_t> mainFontIndex() const override;
    void showDetail(const std::string& fontID) override;
    void showDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell) override;
    void showFamily(const FontItem& item, std::shared_ptr<OverviewCell> cell) override;
    bool isSortedByName() const override { return false; }
    std::shared_ptr<FontCollecting> quickCollection() override;
    FontActing* fontActions() const override { return services_.fontActions.get(); }
    std::shared_ptr<FontDelegate> fontDelegate() const override { return services_.fontDelegate; }

private:
    DetailCoordinator(Services services, Request request, ControllerFactory factory);
    // The pane's header and viewed font as the family changes: the header is
    // drawn again, the viewed font found where it stands now (or the first
    // one when it is gone), the pane closed when the family is empty. The
    // family's lists follow their rows themselves.
    void followViewedFont(const CollectionChange& change);
    std::optional<FontItem> itemForID(const std::string& fontID, std::optional<ManagedFont>& stored) const;

    Services services_;
    Request request_;
    ControllerFactory factory_;
    std::shared_ptr<DetailViewing> controller_;
    Notifier::SubscriptionPtr subscription_;
    std::shared_ptr<FontCollecting> quickCollection_;
};

} // namespace glyphora
