#pragma once
// The font overview, the root screen of the main window's navigation stack.
// It keeps the tags selected in the sidebar and the search filters, builds
// the overview controller of the stored display (grid or list), has the
// fonts of its source loaded by a loader, swaps the controller when the
// display changes, loads again when a preference that shapes the list
// changes ("collapseFamilies", "hideMissingGlyphs", "ordering"), opens the
// detail screen of a font, and answers the font lists' delegate calls.
//
// Loads: each new load cancels the shown loader and the one waiting in the
// background. A load with an animated reveal is shown from its loading
// state on; a filtered load (position or instant reveal) waits in the
// background and replaces the shown list only once its result is ready, so
// the list stays in place while the filters are applied.
//
// Main thread only. Preferences written on another thread reach the
// coordinator through the main queue.

#include "detail/DetailOpening.h"
#include "foundation/Alerting.h"
#include "foundation/Preferences.h"
#include "library/MainStorage.h"
#include "sidebar/TagDisplayHistory.h"
#include "lists/FontListDelegate.h"
#include "lists/Overview.h"
#include "lists/OverviewControlling.h"
#include "window/OverviewLoader.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

// The navigation stack as the overview uses it.
class OverviewRouting {
public:
    virtual ~OverviewRouting() = default;
    // The top route's title or controls may have changed: the title item follows.
    virtual void notifyDelegate() = 0;
    // Puts the controller in place of the bottom route; the completion runs
    // once it is shown.
    virtual void replaceRoot(std::shared_ptr<OverviewControlling> controller, std::function<void()> completion) = 0;
};

// The views the coordinator builds: the two overview controllers, with the
// coordinator as their delegate (held weakly: it outlives them), and
// detached preview cells.
class OverviewViews {
public:
    virtual ~OverviewViews() = default;
    virtual std::shared_ptr<OverviewControlling> makeTableController(OverviewDelegate& delegate) = 0;
    virtual std::shared_ptr<OverviewControlling> makeGridController(OverviewDelegate& delegate) = 0;
    virtual std::shared_ptr<OverviewCell> makeDetachedCell(const DetachedCellSpec& spec) = 0;
};

class OverviewCoordinator final : public OverviewDelegate,
                                  private OverviewPresenting,
                                  public std::enable_shared_from_this<OverviewCoordinator> {
public:
    struct Services {
        std::shared_ptr<OverviewRouting> router;
        std::shared_ptr<MainStorage> storage;
        // Where the load-error alert shows: the font actions' alerter.
        std::shared_ptr<Alerting> alerter;
        std::shared_ptr<OverviewViews> views;
        std::shared_ptr<DetailOpening> detail;
        OverviewLoader::Factory makeLoader;
        // Outlives the coordinator.
        Preferences* prefs = nullptr;
        // What the lists' activation badges switch; none: they switch nothing.
        std::shared_ptr<FontActing> fontActions;
    };

    // Builds the controller of the stored display and subscribes to the
    // preferences; nothing is loaded until the first setTags().
    static std::shared_ptr<OverviewCoordinator> make(Services services);
    ~OverviewCoordinator() override;

    const std::shared_ptr<OverviewControlling>& controller() const { return controller_; }
    const std::vector<Tag>& tags() const { return tags_; }
    const std::vector<std::shared_ptr<const FontPredicatable>>& filters() const { return filters_; }
    const TagDisplayHistory& tagHistory() const { return tagHistory_; }

    // Shows the tags' fonts through the filters, scrolled to where the tag
    // history says.
    void setTags(std::vector<Tag> tags, std::vector<std::shared_ptr<const FontPredicatable>> filters);
    // Loads again only when the filters' predicate texts differ from the
    // current ones, in any order.
    void setFilters(std::vector<std::shared_ptr<const FontPredicatable>> filters);
    // Rebuilds the controller for the stored display and loads into it.
    void updateDisplay();
    // The source of the next load.
    Overview::Source source() const;

    // --- OverviewDelegate
    std::string title() const override;
    bool isQuickCollectionShown() const override;
    void showDetail(const std::string& fontID, std::optional<DetailTab> tab) override;
    void loadSource(const GridReveal& reveal) override;

    // --- FontListDelegate
    void mainFontChanged(const ManagedFont& font) override;
    std::optional<std::size_t> mainFontIndex() const override { return std::nullopt; }
    void showDetail(const std::string& fontID) override { showDetail(fontID, std::nullopt); }
    void showDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell) override;
    void showFamily(const FontItem& item, std::shared_ptr<OverviewCell> cell) override;
    bool isSortedByName() const override;
    FontActing* fontActions() const override { return services_.fontActions.get(); }
    std::shared_ptr<FontDelegate> fontDelegate() const override { return fontDelegate_; }
    // The font context menus and quick attach of the lists; none: no menus.
    void setFontDelegate(std::shared_ptr<FontDelegate> delegate) { fontDelegate_ = std::move(delegate); }
    std::shared_ptr<FontCollecting> quickCollection() override;

private:
    explicit OverviewCoordinator(Services services);
    void subscribe();
    std::shared_ptr<OverviewControlling> makeController();
    void openDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell, std::optional<DetailTab> tab);
    void retire(std::shared_ptr<OverviewLoader> loader);
    // Whether two loads read the same list.
    static bool isSameLoad(const Overview::Source& one, const Overview::Source& other);

    // --- OverviewPresenting
    void presentContainer(std::shared_ptr<Container> container, const GridReveal& reveal) override;
    void presentMessage(const OverviewMessage& message) override;

    Services services_;

    std::shared_ptr<FontDelegate> fontDelegate_;
    std::shared_ptr<OverviewControlling> controller_;
    // Whether controller_ is the list display.
    bool controllerIsTable_ = false;
    std::vector<Tag> tags_;
    std::vector<std::shared_ptr<const FontPredicatable>> filters_;
    std::shared_ptr<OverviewLoader> loader_;
    std::shared_ptr<OverviewLoader> bgLoader_;
    // The source of loader_'s load while it has shown nothing but the loading state.
    std::optional<Overview::Source> loading_;
    std::shared_ptr<FontCollecting> quickCollection_;
    std::vector<SimpleNotifier<Void>::SubscriptionPtr> preferenceSubs_;
    TagDisplayHistory tagHistory_;
};

} // namespace glyphora
