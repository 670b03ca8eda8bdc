#pragma once
// What the detail pane asks of its tabs, and the names of the tabs.
//
// The pane shows one font of one family: a header, a scrolling body that
// holds the view of the chosen tab, and a footer that can hold a small
// control view of the tab. Each tab is a controller implementing
// DetailContentControlling; the two family tabs (previews and list of the
// family's styles) also implement DetailFamilyControlling. The pane makes a
// tab the first time it is shown and keeps it (the content tabs until the
// viewed font changes).
//
// Qt-free on purpose: the views are handed over as opaque QWidget pointers
// owned by the tab. Main thread only.

#include "storage/CollectionChange.h"
#include "storage/ManagedFont.h"
#include "ui/grid/CellConfig.h"
#include "ui/gestures/KeyScrolling.h"
#include "lists/FontListDelegate.h"
#include "navigation/ToolsDelegate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace glyphora {

struct DisplayConfig;

// ---------------------------------------------------------------------------
// The tabs. DetailTab (lists/FontListDelegate.h) is the one enumeration the
// View menu, the overview and the pane share; its raw values are stored in
// the preferences "lastDetailView", "lastDetailContentView" and
// "preferredDetailContentView".
using Detail = DetailTab;

inline constexpr std::array<Detail, 7> allDetails = {Detail::familyPreview, Detail::familyList, Detail::characters,
                                                     Detail::text,          Detail::features,   Detail::variations,
                                                     Detail::info};

// The stored value of a tab: its position in allDetails.
constexpr std::int64_t detailRawValue(Detail detail) { return static_cast<std::int64_t>(detail); }
// The tab of a stored value; none for anything outside 0 to 6.
std::optional<Detail> detailFromRaw(std::int64_t raw);
// The family tabs show all styles of the family; the others (content tabs)
// show the viewed font.
constexpr bool isFamilyDetail(Detail detail) { return detailRawValue(detail) < 2; }
// The digit of the tab's key (Ctrl+1 … Ctrl+7): its position plus one.
constexpr int detailKeyDigit(Detail detail) { return static_cast<int>(detailRawValue(detail)) + 1; }
// The sizes a wheel notch steps through in the tabs that keep a preview
// size of their own (the family's previews, the characters), ascending.
const std::vector<double>& detailZoomSteps();
// The tabs grouped by kind, the groups in the order their kind is first met,
// the tabs of a group in input order. For allDetails: the two family tabs,
// then the five content tabs.
std::vector<std::vector<Detail>> groupSwitcherItems(const std::vector<Detail>& details);

// ---------------------------------------------------------------------------
// Every tab of the detail pane. Besides its own requirements it answers the
// keyboard scrolling (KeyScrollable) and the toolbar (ToolsDelegate), which
// the pane forwards to the tab on screen. Every requirement but show() and
// update() has a default.
class DetailContentControlling : public KeyScrollable, public ToolsDelegate {
public:
    ~DetailContentControlling() override = default;

    // The view the body shows while the tab is on screen (the body's
    // document). Owned by the tab; never null.
    virtual QWidget* contentView() = 0;
    // A small control view the pane places in its footer while the tab is on
    // screen; none leaves the footer empty. Owned by the tab.
    virtual QWidget* auxiliaryView() { return nullptr; }
    // True when the content may be wider than the body (the body then gives
    // it a horizontal scroll bar); only the family list answers true.
    virtual bool allowsWideContent() const { return false; }
    // True when the content scrolls itself (a grid of thousands of cells
    // that makes only the visible ones): the body then gives it exactly its
    // visible height and shows no scroll bar of its own.
    virtual bool scrollsItself() const { return false; }
    // Whether the tab has a search field of its own (the characters' one);
    // Ctrl+F moves the focus there through focusSearchField().
    virtual bool hasSearchField() const { return false; }
    virtual void focusSearchField() {}
    // The tab comes on screen, with the pane's display settings. Called once
    // each time the tab is shown.
    virtual void show(const DisplayConfig& config) = 0;
    // Another tab replaces this one.
    virtual void hide() {}
    // The pane's display settings changed while the tab is on screen.
    virtual void update(const DisplayConfig& config) = 0;
    // The pane refreshed its header (the family or the font's tags changed):
    // the tab refreshes its own data.
    virtual void reload() {}
    // Called on the tab being replaced, before hide(): preview grids stop
    // their cells' animations.
    virtual void stopAnimations() {}
    // The view that takes the keyboard focus when the tab is shown; none:
    // the pane focuses its own view. Owned by the tab.
    virtual QWidget* focusView() { return nullptr; }
    // Whether the tab's grid prepares cells ahead of scrolling; the pane
    // turns it off while it animates. Tabs without a grid ignore it.
    virtual void setPreparesContent(bool) {}
    // The view the pane prints for this tab; none: the tab prints nothing
    // of its own. Owned by the tab.
    virtual QWidget* printableView() { return nullptr; }
};

// The two family tabs, driven by the pane as the family changes.
class DetailFamilyControlling {
public:
    virtual ~DetailFamilyControlling() = default;

    // Makes the font the tab's selected one (the pane passes its viewed font).
    virtual void selectFont(const ManagedFont& font) = 0;
    // regular highlights the given fonts; none, primaryFlash or
    // secondaryFlash with no fonts is applied to the fonts highlighted
    // before. The pane uses it around Quick Attach.
    virtual void highlight(CellConfig::Highlight highlight, const std::vector<ManagedFont>& fonts) = 0;
    // The fonts selected in the tab, which the pane's commands target; none
    // leaves them to the header's fonts.
    virtual std::vector<ManagedFont> selectedFonts() const { return {}; }
};

} // namespace glyphora
