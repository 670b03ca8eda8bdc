#include "ui/qt/PreferenceMultiStringCheckbox.h"

#include "platform/dispatch/DispatchQueue.h"

#include <QPointer>

namespace glyphora {

PreferenceMultiStringCheckbox::PreferenceMultiStringCheckbox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::clicked, this, [this](bool on) { multiManager_.setOn(on); });
}

PreferenceMultiStringCheckbox::PreferenceMultiStringCheckbox(const QString& title,
                                                             const Preferences::Key<Preferences::StringArray>& key,
                                                             std::string element, Preferences& preferences,
                                                             QWidget* parent)
    : QCheckBox(title, parent), multiManager_(preferences)
{
    connect(this, &QCheckBox::clicked, this, [this](bool on) { multiManager_.setOn(on); });
    QPointer<PreferenceMultiStringCheckbox> self(this);
    multiManager_.bind(key, std::move(element), [self] {
        DispatchQueue::main().async([self] {
            if (self)
                self->showStoredValue();
        });
    });
    showStoredValue();
}

void PreferenceMultiStringCheckbox::showStoredValue() { setChecked(multiManager_.isOn()); }

} // namespace glyphora
