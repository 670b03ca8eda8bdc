#include "ui/menus/qt/MenuBarKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>

namespace glyphora {

namespace {

// The bar's own style, that leaves Alt to MenuBarKeys: a style that takes
// it only marks the first title, which the desktop's usual style draws as
// nothing, and would take the focus from under the open menu.
class AltOpensMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

MenuBarKeys* MenuBarKeys::install(QMainWindow& window)
{
    return new MenuBarKeys(window);
}

MenuBarKeys::MenuBarKeys(QMainWindow& window) : QObject(&window), window_(&window)
{
    // A widget does not own its style: the bar's child goes with it.
    QMenuBar* bar = window.menuBar();
    auto* style = new AltOpensMenuStyle;
    style->setParent(bar);
    bar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), &window);
    f10->setContext(Qt::WindowShortcut);
    connect(f10, &QShortcut::activated, this, [this] { openFirstMenu(); });
    // The application's filter sees the keys of every widget of the window,
    // wherever the focus is in it.
    qApp->installEventFilter(this);
}

bool MenuBarKeys::openFirstMenu()
{
    auto* window = qobject_cast<QMainWindow*>(window_.data());
    if (!window)
        return false;
    QMenuBar* bar = window->menuBar();
    if (!bar || !bar->isVisible())
        return false;
    for (QAction* item : bar->actions()) {
        if (!item->menu() || !item->isVisible() || !item->isEnabled())
            continue;
        bar->setActiveAction(item);
        QMenu* menu = item->menu();
        for (QAction* row : menu->actions())
            if (!row->isSeparator() && row->isVisible() && row->isEnabled()) {
                menu->setActiveAction(row);
                break;
            }
        return true;
    }
    return false;
}

bool MenuBarKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!window_ || !watched->isWidgetType())
        return false;
    switch (type) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (static_cast<QWidget*>(watched)->window() != window_.data())
            return false;
        // Alt alone arms; any other key, Alt's repeats included, disarms.
        altAlone_ = key->key() == Qt::Key_Alt && !key->isAutoRepeat() && key->modifiers() == Qt::AltModifier;
        return false;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Alt || !altAlone_ || key->isAutoRepeat() ||
            static_cast<QWidget*>(watched)->window() != window_.data())
            return false;
        altAlone_ = false;
        openFirstMenu();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
    case QEvent::ShortcutOverride:
        // Alt held for a click, a drag, a shortcut or another window's keys.
        if (type != QEvent::ShortcutOverride || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Alt)
            altAlone_ = false;
        return false;
    default:
        return false;
    }
}

} // namespace glyphora
