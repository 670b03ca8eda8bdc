#pragma once
// How the font lists (the grid and the table) hand user actions to the
// coordinator that owns them, and what the overview controllers ask of the
// overview coordinator besides. Main thread only; the lists hold their
// delegate weakly (the coordinator outlives the controllers it builds).

#include "library/Container.h"
#include "library/FontCollecting.h"
#include "library/FontItem.h"
#include "storage/ManagedFont.h"
#include "lists/FontActing.h"
#include "lists/OverviewControlling.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FontDelegate;

// The tabs of a font's detail screen, in their order.
enum class DetailTab { familyPreview, familyList, characters, text, features, variations, info };

// The tab that a menu row names ("familyList", "features", "variations",
// "info"); none for no name or a name of no tab.
std::optional<DetailTab> detailTabNamed(const std::optional<std::string>& name);

class FontListDelegate {
public:
    virtual ~FontListDelegate() = default;

    // The list's main font changed to this stored font.
    virtual void mainFontChanged(const ManagedFont& font) = 0;
    // The row of the main font in the list's container; none when the list has none.
    virtual std::optional<std::size_t> mainFontIndex() const = 0;
    virtual void showDetail(const std::string& fontID) = 0;
    // With a cell: that cell goes with the detail; without: as showDetail(fontID).
    virtual void showDetail(const FontItem& item, std::shared_ptr<OverviewCell> cell) = 0;
    // The detail opened on the family's previews.
    virtual void showFamily(const FontItem& item, std::shared_ptr<OverviewCell> cell) = 0;
    virtual bool isSortedByName() const = 0;
    // The Quick Collection, where adding collects a font.
    virtual std::shared_ptr<FontCollecting> quickCollection() = 0;

    // --- What the lists do with fonts, the same for every coordinator: over
    // its font actions (none: nothing happens).
    virtual FontActing* fontActions() const { return nullptr; }
    // The font context menus, quick attach and the pin toggle (none: the
    // lists show no menus).
    virtual std::shared_ptr<FontDelegate> fontDelegate() const { return nullptr; }
    // The activation badge of a list: `on` switches the fonts on, for this
    // session only while "preferTemporaryActivation" is on; off switches them off.
    void toggleActivation(const std::vector<ManagedFont>& fonts, bool on);
    // Switches the fonts on lastingly, whatever "preferTemporaryActivation" says.
    void activate(const std::vector<ManagedFont>& fonts);
};

// The overview coordinator as the overview controllers see it.
class OverviewDelegate : public FontListDelegate {
public:
    // The title of the overview route.
    virtual std::string title() const = 0;
    // Opens the font's detail on the tab; none: the detail's own choice.
    virtual void showDetail(const std::string& fontID, std::optional<DetailTab> tab) = 0;
    // Loads the source again, scrolled as the reveal says.
    virtual void loadSource(const GridReveal& reveal) = 0;
    // Whether the overview lists the Quick Collection alone: the toolbar's
    // Quick Collection toggle shows its on state then.
    virtual bool isQuickCollectionShown() const { return false; }

    using FontListDelegate::showDetail;
};

} // namespace glyphora
