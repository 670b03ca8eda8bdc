#pragma once
// What the settings widget tests share: a private preferences file, and
// finding a pane's controls by what they show.

#include "foundation/Preferences.h"
#include "base/defaults/UserDefaults.h"

#include "ScratchPreferences.h"
#include "TestEnvironment.h"
#include "qt/EventWaits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace glyphora::testing {

inline std::unique_ptr<Preferences> freshPreferences()
{
    return std::make_unique<Preferences>(
        scratchDefaults("prefs"));
}

inline QCheckBox* checkBoxTitled(const QWidget& pane, const QString& text)
{
    for (auto* box : pane.findChildren<QCheckBox*>())
        if (box->text() == text)
            return box;
    ADD_FAILURE() << "no checkbox " << text.toStdString();
    return nullptr;
}

// The drop-down named by the caption beside it ("Theme:" names "Theme").
inline QComboBox* menuLabelled(const QWidget& pane, const QString& label)
{
    QString name = label;
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    for (auto* combo : pane.findChildren<QComboBox*>())
        if (combo->accessibleName() == name)
            return combo;
    ADD_FAILURE() << "no menu " << label.toStdString();
    return nullptr;
}

// Chooses an item as the user does.
inline void choose(QComboBox& combo, const QString& text)
{
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}

// Lets the rows read their values again after an announcement.
inline void settle()
{
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
}

} // namespace glyphora::testing
