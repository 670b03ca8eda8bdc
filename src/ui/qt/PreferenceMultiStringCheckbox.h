#pragma once
// A checkbox for one string of a string-list preference: checked while the
// list holds the string; turning it on or off adds or removes the string
// through its MultiCheckboxManager, and it follows changes that others make
// to the list. Main thread only.

#include "ui/MultiCheckboxManager.h"

#include <QCheckBox>

namespace glyphora {

class PreferenceMultiStringCheckbox : public QCheckBox {
    Q_OBJECT
public:
    // Unbound until multiManager() is bound.
    explicit PreferenceMultiStringCheckbox(QWidget* parent = nullptr);
    PreferenceMultiStringCheckbox(const QString& title, const Preferences::Key<Preferences::StringArray>& key,
                                  std::string element, Preferences& preferences = Preferences::shared(),
                                  QWidget* parent = nullptr);

    MultiCheckboxManager& multiManager() { return multiManager_; }

private:
    void showStoredValue();

    MultiCheckboxManager multiManager_;
};

} // namespace glyphora
