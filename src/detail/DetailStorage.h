#pragma once
// Which tab of the detail pane comes first and how the choice is remembered:
// the tab the opener asked for, else the preferred content tab, else the tab
// last shown, else the family's previews. Showing a tab writes
// "lastDetailView", and for a content tab "lastDetailContentView" too.
// Also the small rules of the header: its title and the tabs that apply to a
// font. Main thread only.

#include "detail/DetailControlling.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class Preferences;

class DetailStorage {
public:
    // The preferences outlive the storage.
    DetailStorage(std::optional<Detail> customInitial, Preferences& prefs);

    // The first tab to show.
    Detail initial() const;
    // The tab on screen; none until the first is shown.
    std::optional<Detail> current() const { return current_; }
    // The tab is on screen now: it becomes current and is remembered.
    void shown(Detail detail);

    Preferences& preferences() const { return prefs_; }

private:
    std::optional<Detail> customInitial_;
    std::optional<Detail> current_;
    Preferences& prefs_;
};

// The content tab a font opens on when its details are asked for from the
// pane: "lastDetailContentView", Characters when that is no tab.
Detail rememberedContentDetail(const Preferences& prefs);

// The header's title: the font's name, followed by " • " and the family size
// when the header speaks for the whole family (familyTargeted) of two fonts
// or more.
std::string detailHeaderTitle(const std::string& fontName, std::size_t familySize, bool familyTargeted);

// What the applicable tabs depend on.
struct DetailFontTraits {
    bool hasFeatures = false;   // OpenType or AAT features
    bool isVariable = false;
    bool isColor = false;
    bool hasPalettes = false;   // a 'CPAL' table
};
// The tabs that apply to a font, in tab order: Features only with features,
// Variables only for a variable font or a colour font with palettes.
std::vector<Detail> availableDetails(const DetailFontTraits& traits);

} // namespace glyphora
