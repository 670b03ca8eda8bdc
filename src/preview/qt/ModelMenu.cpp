#include "preview/qt/ModelMenu.h"

#include <QApplication>

namespace glyphora {

MenuAlternates::MenuAlternates(QMenu& menu) : QObject(&menu), menu_(menu)
{
    menu.installEventFilter(this);
}

void MenuAlternates::show(QMenu& menu, bool altHeld)
{
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = 0; i < actions.size(); ++i) {
        if (!actions[i]->property(kAlternateProperty).toBool())
            continue;
        actions[i]->setVisible(altHeld);
        if (i > 0)
            actions[i - 1]->setVisible(!altHeld);
    }
}

bool MenuAlternates::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show)
        show(menu_, QApplication::queryKeyboardModifiers() & Qt::AltModifier);
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt)
        show(menu_, event->type() == QEvent::KeyPress);
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
