#include "ui/base/qt/ComboBoxAccessible.h"

#include "ui/base/qt/AccessibleNames.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>

namespace glyphora {

namespace {

QAccessibleInterface* comboBoxAccessibleFactory(const QString&, QObject* object)
{
    if (auto* comboBox = qobject_cast<QComboBox*>(object))
        return new ComboBoxAccessible(comboBox);
    return nullptr;
}

} // namespace

void installComboBoxAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(comboBoxAccessibleFactory);
        return true;
    }();
    (void)installed;
}

ComboBoxAccessible::ComboBoxAccessible(QComboBox* comboBox) : QAccessibleWidget(comboBox, QAccessible::ComboBox) {}

QComboBox* ComboBoxAccessible::comboBox() const { return static_cast<QComboBox*>(widget()); }

void* ComboBoxAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString ComboBoxAccessible::chosen() const
{
    const QComboBox* box = comboBox();
    return box->isEditable() && box->lineEdit() ? box->lineEdit()->text() : box->currentText();
}

QString ComboBoxAccessible::text(QAccessible::Text t) const
{
    const QComboBox* box = comboBox();
    switch (t) {
    case QAccessible::Name: {
        if (!box->accessibleName().isEmpty())
            return box->accessibleName();
        if (const QString label = accessiblenames::labelText(*box); !label.isEmpty())
            return label;
        return chosen();
    }
    case QAccessible::Value: return chosen();
    default: return QAccessibleWidget::text(t);
    }
}

QString ComboBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = chosen();
    if (startOffset < 0 || startOffset > shown.size())
        return {};
    if (endOffset < 0 || endOffset > shown.size())
        endOffset = static_cast<int>(shown.size());
    return endOffset > startOffset ? shown.mid(startOffset, endOffset - startOffset) : QString();
}

int ComboBoxAccessible::characterCount() const { return static_cast<int>(chosen().size()); }

void ComboBoxAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString ComboBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QAccessible::State ComboBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = comboBox()->view() && comboBox()->view()->isVisible();
    state.editable = comboBox()->isEditable();
    return state;
}

int ComboBoxAccessible::childCount() const { return comboBox()->isEditable() ? 2 : 1; }

QAccessibleInterface* ComboBoxAccessible::child(int index) const
{
    if (index == 0)
        return QAccessible::queryAccessibleInterface(comboBox()->view());
    if (index == 1 && comboBox()->isEditable())
        return QAccessible::queryAccessibleInterface(comboBox()->lineEdit());
    return nullptr;
}

int ComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    if (child->object() == comboBox()->view())
        return 0;
    if (comboBox()->isEditable() && child->object() == comboBox()->lineEdit())
        return 1;
    return -1;
}

QAccessibleInterface* ComboBoxAccessible::focusChild() const
{
    // An editable drop-down is its line's focus proxy: the line is where the keys go.
    return comboBox()->isEditable() ? child(1) : nullptr;
}

QStringList ComboBoxAccessible::actionNames() const { return {showMenuAction(), pressAction()}; }

void ComboBoxAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    if (comboBox()->view() && comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

} // namespace glyphora
