#pragma once
// The detail pane's own menu items, as data: its view options (the tab a
// new detail opens on, whether header actions reach the whole family, the
// selection mode) and its font commands (collect all, quick attach, pair,
// print). The View menu shows them while the pane is on screen; their
// actions go to the pane through the action router. Every call makes new
// items with their states read from the preferences now. Main thread only.

#include "foundation/Preferences.h"
#include "navigation/ViewMenu.h"

#include <optional>

namespace glyphora {

// "Default Detail Tab" (a submenu: "Last Detail Tab", then the seven tabs,
// the preferred one checked), "Target Family Fonts", a separator and the
// selection-mode item.
ViewMenuItems detailViewOptionsItems(const Preferences& prefs);
// Select All, Deselect All, Quick Attach, Pair and Print.
ViewMenuItems detailCommandItems();

// The tab a "Default Detail Tab" item stands for; none for "Last Detail
// Tab" (stored as -1).
std::optional<DetailTab> preferredDetailOf(const ItemValue& value);
// The tab stored in "preferredDetailContentView"; none for -1 or anything
// that names no tab.
std::optional<DetailTab> storedPreferredDetail(const Preferences& prefs);

} // namespace glyphora
