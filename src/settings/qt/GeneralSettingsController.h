#pragma once
// The General pane: what a click on a font does, the sidebar gestures, the
// detail tab opened first, dragging fonts out, launch at login, the
// background mode, the quick collection at launch, the last selected tag,
// automatic update checks, the theme and the interface tinting. Every
// control writes at once; refresh() reads every value again. Main thread.

#include "settings/GeneralSettingsModel.h"
#include "settings/RefreshableController.h"
#include "settings/SettingsModel.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;

namespace glyphora {

class GeneralSettingsController final : public QWidget, public RefreshableController {
public:
    // `prefs` outlives the pane.
    GeneralSettingsController(Preferences& prefs, std::shared_ptr<ThemeManager> themes,
                              std::shared_ptr<desktop::LoginItem> loginItem, QWidget* parent = nullptr);

    void refresh() override;

    const Settings::Model& settings() const { return settings_; }
    GeneralSettingsModel& model() { return model_; }

private:
    Settings::Model settings_;
    GeneralSettingsModel model_;
};

} // namespace glyphora
