#pragma once
// A checkbox bound to a Boolean preference: it shows the stored value, a
// click stores the new value (which tells the key's other subscribers once),
// and it follows changes that others make to the key. Main thread only;
// changes made on other threads arrive through the main queue.

#include "foundation/Preferences.h"

#include <QCheckBox>

namespace glyphora {

class PreferenceCheckbox : public QCheckBox {
    Q_OBJECT
public:
    // Unbound: clicks change nothing until a key is given.
    explicit PreferenceCheckbox(QWidget* parent = nullptr);
    PreferenceCheckbox(const QString& title, const Preferences::Key<bool>& key,
                       Preferences& preferences = Preferences::shared(), QWidget* parent = nullptr);

    // Binds to the key (a program constant): shows its value and follows it.
    void setPreferenceKey(const Preferences::Key<bool>& key);
    const Preferences::Key<bool>* preferenceKey() const { return preferenceKey_; }

private:
    void bind();
    void onChange();
    void showStoredValue();

    Preferences& preferences_;
    const Preferences::Key<bool>* preferenceKey_ = nullptr;
    SimpleNotifier<Void>::SubscriptionPtr sub_;
};

} // namespace glyphora
