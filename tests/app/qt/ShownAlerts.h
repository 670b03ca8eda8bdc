#pragma once
// The alerts of the program's alert service as a user meets them: the one on
// screen, what it says (its texts and the lines of its list), its buttons.

#include "AppQtTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>

namespace glyphora::testing {

// The alert on screen now; null when none shows within the limit.
inline QDialog* shownAlert(int limitMs = 10000)
{
    QDialog* found = nullptr;
    processEventsUntil(
        [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog && dialog->isVisible() && dialog->findChild<QPushButton*>(QStringLiteral("alertButton0")))
                    found = dialog;
            return found != nullptr;
        },
        limitMs);
    return found;
}

// Its title, informative text and list, one a line.
inline QString alertText(const QDialog& alert)
{
    QStringList lines;
    for (const QLabel* label : alert.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            lines << label->text();
    for (const QPlainTextEdit* list : alert.findChildren<QPlainTextEdit*>())
        lines << list->toPlainText();
    return lines.join(QLatin1Char('\n'));
}

// Clicks the alert's button of this text; false when it has none.
inline bool pressAlertButton(QDialog& alert, const QString& text)
{
    for (QPushButton* button : alert.findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text) {
            button->click();
            return true;
        }
    return false;
}

} // namespace glyphora::testing
