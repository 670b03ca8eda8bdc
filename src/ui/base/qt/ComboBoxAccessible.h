#pragma once
// What assistive technologies see of a drop-down list (QComboBox): a combo
// box named by what it is for, its value the chosen item. Qt's own interface
// on Linux names a drop-down after its chosen item and drops the accessible
// name set on it, so a screen reader announced "System" where the user
// needed "Theme". Here the name is the accessible name set on it, else the
// text of the label whose buddy it is (accessiblenames::label), else, as
// before, the chosen item. The chosen item is its value and its text (the
// text a screen reader reads as a drop-down's shown value). The rest is as
// Qt's: the list of items (and the line of an editable one) as its
// children, expanded while the list shows, and an action that opens or
// closes the list.
//
// Installed with the program's accessible names (accessiblenames::install).
// Main thread only.

#include <QAccessibleWidget>

class QComboBox;

namespace glyphora {

class ComboBoxAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* comboBox);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* focusChild() const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // The chosen item's text, read only.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QComboBox* comboBox() const;
    QString chosen() const;
};

} // namespace glyphora
