#include "ui/controls/qt/PreferenceCheckbox.h"

#include "base/dispatch/DispatchQueue.h"

#include <QPointer>

namespace glyphora {

PreferenceCheckbox::PreferenceCheckbox(QWidget* parent) : QCheckBox(parent), preferences_(Preferences::shared())
{
    // Only the user's clicks write: a state set from the preference does not.
    connect(this, &QCheckBox::clicked, this, [this] { onChange(); });
}

PreferenceCheckbox::PreferenceCheckbox(const QString& title, const Preferences::Key<bool>& key,
                                       Preferences& preferences, QWidget* parent)
    : QCheckBox(title, parent), preferences_(preferences), preferenceKey_(&key)
{
    connect(this, &QCheckBox::clicked, this, [this] { onChange(); });
    bind();
}

void PreferenceCheckbox::setPreferenceKey(const Preferences::Key<bool>& key)
{
    preferenceKey_ = &key;
    bind();
}

void PreferenceCheckbox::bind()
{
    if (!preferenceKey_)
        return;
    showStoredValue();
    QPointer<PreferenceCheckbox> self(this);
    sub_ = preferences_.notifier(*preferenceKey_).subscribe([self](const Void&) {
        DispatchQueue::main().async([self] {
            if (self)
                self->showStoredValue();
        });
    });
}

void PreferenceCheckbox::showStoredValue()
{
    if (preferenceKey_)
        setChecked(preferences_.boolValue(*preferenceKey_));
}

void PreferenceCheckbox::onChange()
{
    if (preferenceKey_)
        preferences_.set(isChecked(), *preferenceKey_);
}

} // namespace glyphora
