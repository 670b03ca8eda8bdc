#pragma once
// The Library pane: how imports treat fonts, English style names for users
// whose first language is not English, and the library's sources (Font Book,
// Google Fonts; the Adobe Fonts folder does not exist on Linux, so its row is
// left out). Every control writes at once; refresh() reads every value again
// and decides again whether the style-name row shows. Main thread.

#include "settings/LibrarySettingsModel.h"
#include "settings/RefreshableController.h"
#include "settings/SettingsModel.h"

#include <QWidget>

namespace glyphora {

namespace Settings {
class Toggle;
}

class LibrarySettingsController final : public QWidget, public RefreshableController {
public:
    // `prefs` outlives the pane.
    LibrarySettingsController(Preferences& prefs, LibrarySources sources, QWidget* parent = nullptr);

    void refresh() override;

    const Settings::Model& settings() const { return settings_; }
    // The "Use standard English style names" row.
    Settings::Toggle* languageRow() const { return languageRow_; }

private:
    Settings::Model settings_;
    LibrarySettingsModel model_;
    Settings::Toggle* languageRow_ = nullptr;
};

} // namespace glyphora
