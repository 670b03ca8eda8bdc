#pragma once
// The filter bar: one switcher per option group of the filter state, and
// two menu buttons for languages and for the advanced filters. Every click
// and every menu choice becomes one operation of the state, which tells its
// delegate; the bar then shows the state again. Menus are built anew each
// time they open (lists/FilterMenus), so their marks follow the state.
//
// Qt menus know no third state and no alternates: a mixed row shows a dash
// as its icon, and an alternate row takes the place of the row before it
// while Alt is held in the open menu.
//
// Main thread only. The state outlives the bar (the search controller owns both).

#include "library/FilterState.h"
#include "search/FilterMenus.h"
#include "preview/DisplayContent.h"
#include "ui/controls/qt/BorderView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace glyphora {

class ColorButton;
class Switcher;

class FilterBar : public BorderView {
public:
    explicit FilterBar(FilterState& state, QWidget* parent = nullptr);
    ~FilterBar() override;

    // The current preview; none until its owner sets it (the preview-text item stays disabled).
    std::function<std::optional<DisplayContent>()> getCurrentPreview;
    // The languages of the library; none when they cannot be read. By
    // default the library's language records.
    std::function<std::optional<std::vector<std::string>>()> storedLanguages;
    // The user's preferred language codes; by default from the environment.
    std::function<std::vector<std::string>()> preferredLanguages;

    Switcher& group(FilterState::Group group) const;
    ColorButton& languagesButton() const { return *languages_; }
    ColorButton& advancedButton() const { return *advanced_; }

    // The menus as they would open now; the caller owns them.
    std::unique_ptr<QMenu> languagesMenu();
    std::unique_ptr<QMenu> advancedMenu();
    std::unique_ptr<QMenu> specificFeaturesMenu(std::size_t featureGroup);

    // Theme colours.
    void updateViews();
    // Empties the state and the buttons; the caller rebuilds the list.
    void clearFilters();
    // The active looks of the two menu buttons.
    void updateMissingGlyphsButton();
    // Every switcher shows the state's choice again (after a change made elsewhere).
    void showState();

    // Opens the menu under its button and waits for it to close.
    void showLanguages();
    void showAdvanced();
    // The single features of a feature group's button, under that button.
    void showSpecificFeatures(std::size_t featureGroup);

    // Shows or hides the alternates of a menu built here (and of its submenus).
    static void showAlternates(QMenu& menu, bool shown);

protected:
    bool event(QEvent* event) override;

private:
    void switcherChanged(FilterState::Group group);
    void choose(const FilterChoice& choice);
    std::unique_ptr<QMenu> makeMenu(const FilterMenu& rows);
    void fillMenu(QMenu& menu, const FilterMenu& rows);
    void popUnder(QMenu& menu, QWidget& button);

    FilterState& state_;
    std::vector<Switcher*> groups_;
    ColorButton* languages_;
    ColorButton* advanced_;
};

} // namespace glyphora
