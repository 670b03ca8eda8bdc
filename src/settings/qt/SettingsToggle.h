#pragma once
// A checkbox row: the box shows the binding's value and writes the new
// state through it when the user clicks it. Optionally the box is enabled
// only while `isAvailable` says so. Main thread only.

#include "settings/SettingsBinding.h"
#include "settings/qt/SettingsRow.h"

class QCheckBox;

namespace glyphora::Settings {

class Toggle final : public Row {
public:
    Toggle(const std::optional<QString>& label, const QString& option, const std::optional<QString>& info,
           Binding<bool> isEnabled, const Model& model, std::function<bool()> isAvailable = {},
           QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return box_; }

private:
    void reread();

    QCheckBox* box_ = nullptr;
    Binding<bool> binding_;
    std::function<bool()> isAvailable_;
};

} // namespace glyphora::Settings
