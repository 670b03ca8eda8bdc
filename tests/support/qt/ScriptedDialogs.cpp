#include "qt/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

namespace glyphora::testing {

namespace {

const QString escapeAnswer = QStringLiteral("Escape");

QString withoutMnemonic(QString text) { return text.remove(QLatin1Char('&')); }

} // namespace

ScriptedDialogs::ScriptedDialogs() { qApp->installEventFilter(this); }

ScriptedDialogs::~ScriptedDialogs() { qApp->removeEventFilter(this); }

void ScriptedDialogs::press(const QString& buttonText) { answers_.push_back(withoutMnemonic(buttonText)); }

void ScriptedDialogs::pressEscape() { answers_.push_back(escapeAnswer); }

bool ScriptedDialogs::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        // A progress sheet asks nothing: it closes itself when its work is done.
        if (auto* dialog = qobject_cast<QDialog*>(watched);
            dialog && dialog->isWindow() && dialog->objectName() != QStringLiteral("progressSheet")) {
            // Answered from the dialog's own event loop, once it runs.
            QTimer::singleShot(0, this, [this, target = QPointer<QDialog>(dialog)] { answer(target); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScriptedDialogs::answer(QPointer<QDialog> dialog)
{
    if (!dialog || !dialog->isVisible())
        return;
    Seen seen;
    seen.title = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog.data())) {
        seen.text = box->text();
        seen.informativeText = box->informativeText();
    } else {
        QStringList lines;
        for (auto* label : dialog->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                lines << label->text();
        // An alert's list of lines (paths, names) is part of what it says.
        for (auto* list : dialog->findChildren<QPlainTextEdit*>())
            if (list->isReadOnly() && !list->toPlainText().isEmpty())
                lines << list->toPlainText();
        seen.text = lines.join(QLatin1Char('\n'));
    }
    if (answers_.empty()) {
        ADD_FAILURE() << "no scripted answer for the dialog \"" << seen.text.toStdString() << "\"";
        seen_.push_back(seen);
        dialog->reject();
        return;
    }
    seen.answer = answers_.front();
    answers_.pop_front();
    seen_.push_back(seen);

    if (seen.answer == escapeAnswer) {
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        return;
    }
    for (auto* button : dialog->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && withoutMnemonic(button->text()) == seen.answer) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "the dialog \"" << seen.text.toStdString() << "\" has no button \""
                  << seen.answer.toStdString() << "\"";
    dialog->reject();
}

} // namespace glyphora::testing
