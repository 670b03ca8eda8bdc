#pragma once
// Scripted answers to modal dialogs. While an instance lives, each QDialog
// (a QMessageBox among them) that appears takes the next answer: what it says
// is recorded, then the chosen button is clicked, or Escape is pressed. A
// dialog that finds no answer left, or no button of the answer's text, is
// rejected so that the test cannot hang, and the test fails. Progress sheets
// ask nothing and are left to close themselves.

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <vector>

class QDialog;

namespace glyphora::testing {

class ScriptedDialogs final : public QObject {
public:
    struct Seen {
        QString title;
        // A message box's text; the labels of another dialog, one a line,
        // then the lines of its read-only lists.
        QString text;
        QString informativeText;
        // The text of the button clicked ("Escape" for the key).
        QString answer;
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // The next dialog: click the button showing this text (mnemonic
    // ampersands do not count).
    void press(const QString& buttonText);
    // The next dialog: press Escape.
    void pressEscape();

    const std::vector<Seen>& seen() const { return seen_; }
    std::size_t answersLeft() const { return answers_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(QPointer<QDialog> dialog);

    std::deque<QString> answers_;
    std::vector<Seen> seen_;
};

} // namespace glyphora::testing
