#include "settings/qt/SettingsToggle.h"

#include <QCheckBox>

namespace glyphora::Settings {

Toggle::Toggle(const std::optional<QString>& label, const QString& option, const std::optional<QString>& info,
               Binding<bool> isEnabled, const Model& model, std::function<bool()> isAvailable, QWidget* parent)
    : Row(label, info, nullptr, parent), binding_(std::move(isEnabled)), isAvailable_(std::move(isAvailable))
{
    box_ = new QCheckBox(option);
    setContent(box_);
    connect(box_, &QCheckBox::clicked, this, [this](bool checked) { binding_.set(checked); });
    watch(model, [this] { reread(); });
}

void Toggle::reread()
{
    box_->setChecked(binding_.get());
    if (isAvailable_)
        box_->setEnabled(isAvailable_());
}

} // namespace glyphora::Settings
