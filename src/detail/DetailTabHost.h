#pragma once
// What a tab of the detail pane may ask of the pane when it is made and
// while it lives: the viewed font, the pane's display settings, the family,
// the pane's coordinator (font actions, storage, the font-list requests),
// and the three ways a tab changes the pane's own settings. Main thread only.

#include "library/Container.h"
#include "library/FontItem.h"
#include "parsing/DisplayFeatures.h"
#include "preview/DisplayConfig.h"
#include "storage/ManagedFont.h"

#include <memory>
#include <optional>

namespace glyphora {

class DetailCoordinator;

class DetailTabHost {
public:
    virtual ~DetailTabHost() = default;

    virtual const FontItem& viewedFont() const = 0;
    // The pane's display settings as they stand now.
    virtual const DisplayConfig& displayConfig() const = 0;
    // The family's live list.
    virtual const std::shared_ptr<Container>& family() const = 0;
    // The stored font of the viewed font; none while the family lacks it.
    virtual std::optional<ManagedFont> viewedStoredFont() const = 0;
    // None once the pane's coordinator is gone.
    virtual std::shared_ptr<DetailCoordinator> coordinator() const = 0;

    // The Features tab chose features: the header preview shows them.
    virtual void tabChoseFeatures(const DisplayFeatures& features) = 0;
    // The Features tab committed the switch of a feature: it joins the
    // program's feature state, which comes back to the pane and its tab.
    virtual void tabCommittedFeature(const DisplayFeature& feature, bool enabled) = 0;
    // The Variables tab changed the axes or the palette: the header preview
    // takes the variations and the palette of the configuration.
    virtual void tabChangedVariations(const DisplayConfig& config) = 0;
    // The Text tab switched its layout: the header's size starts afresh.
    virtual void tabChangedTextLayout() = 0;
};

} // namespace glyphora
