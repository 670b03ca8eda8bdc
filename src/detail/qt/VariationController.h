#pragma once
// The Variations tab of the detail pane: one row per design axis of a
// variable font and, for a colour font with two or more palettes, a palette
// row above them. Moving a row sends the pane a new display configuration
// (the axis values and the palette of every shown row) through onChange. A
// settings button in the pane's footer opens the two preferences, a CSS copy
// of the current settings and a reset of all rows. A font with neither axes
// nor two palettes shows a message instead.
//
// The font is read once, on the font action queue; the rows are built on
// the main queue when the reading arrives (a tab released earlier drops it).
// Main thread only.

#include "library/FontItem.h"
#include "parsing/FontPalette.h"
#include "parsing/FontVariation.h"
#include "preview/DisplayConfig.h"
#include "detail/DetailControlling.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QMenu;
class QVBoxLayout;
class QWidget;

namespace glyphora {

class ColorButton;
class Preferences;
class VariationView;

class VariationController : public QObject, public DetailContentControlling {
    Q_OBJECT
public:
    // What the font gives the tab, read off the main thread.
    struct Loaded {
        std::vector<FontVariation> variations;
        std::optional<FontPalette> palette;
        std::string familyName;
    };
    // Reads the axes (with the siblings' positions as instances), the
    // palettes and the family name of the font. A palette table that cannot
    // be read is logged and left out. Any thread.
    static Loaded read(const FontItem& font, const std::vector<FontItem>& siblings);

    // `preferences` (the shared store when null) outlives the tab.
    VariationController(FontItem font, const DisplayConfig& config, std::vector<FontItem> siblings,
                        Preferences* preferences = nullptr);
    ~VariationController() override;

    // Called with each new configuration after a row changed.
    std::function<void(const DisplayConfig&)> onChange;

    QWidget* contentView() override { return view_.data(); }
    QWidget* auxiliaryView() override;
    void show(const DisplayConfig& config) override;
    void update(const DisplayConfig& config) override;
    void setPointSize(double pointSize) override;
    void setTheme(const DisplayTheme& theme) override;
    void moveDown(KeyScrollStep step) override;
    void moveUp(KeyScrollStep step) override;

    // Builds the rows from a reading (the load does this on the main queue).
    void apply(const Loaded& loaded);
    bool isLoaded() const { return loaded_; }
    // The message shown instead of rows (loading or empty); empty when rows show.
    QString messageTitle() const;

    // Every row built, the palette row first; and the rows shown (without
    // hidden axes while "variationsShowHiddenAxis" is off).
    const std::vector<VariationView*>& allRows() const { return rows_; }
    std::vector<VariationView*> shownRows() const;

    const DisplayConfig& config() const { return config_; }
    // The configuration the shown rows make of the tab's configuration.
    DisplayConfig currentConfig() const;
    // The settings menu (the caller owns it).
    QMenu* makeSettingsMenu(QWidget* parent);
    // Inverts a Bool preference of the settings menu and shows the rows again.
    void toggleSetting(const std::string& key);
    void resetAll();
    // The CSS of the shown rows: one line per property, sorted.
    std::string cssText() const;
    void copyCSS();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows' width: 80 % of the tab's, within 300 … 600.
    void fitListWidth();
    void load();
    void notifyChange();
    void syncOpticalSize();
    void refreshPreviews();
    void showRows();
    Preferences& preferences() const;

    FontItem font_;
    DisplayConfig config_;
    std::vector<FontItem> siblings_;
    Preferences* preferences_;
    std::string familyName_;
    bool loaded_ = false;
    std::vector<VariationView*> rows_;
    QPointer<QWidget> view_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QLabel* messageTitle_;
    QLabel* message_;
    QPointer<QWidget> auxiliaryView_;
    ColorButton* settingsButton_ = nullptr;
    // Held by the tab only: a reading that arrives after the tab is gone finds it expired.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace glyphora
