#include "window/qt/ViewMenuActions.h"

#include "window/qt/MainMenu.h"

#include "ui/theme/ImageResource.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "window/qt/ActionRouter.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QShortcut>

namespace glyphora::viewactions {

namespace {

const char* const actionProperty = "glyphoraViewAction";
const char* const stateProperty = "glyphoraItemState";
const char* const imageProperty = "glyphoraItemImage";
const char* const alternateProperty = "glyphoraAlternate";
const char* const twinProperty = "glyphoraHiddenTwin";
const char* const choiceProperty = "glyphoraChoice";

QKeySequence keyOf(const std::string& shortcut)
{
    return QKeySequence(QString::fromStdString(shortcut), QKeySequence::PortableText);
}

// Items whose check mark means something: the ones that carry a value, and
// Night Mode.
bool isCheckable(const ViewMenuItem& item)
{
    // A chooser's rows: the one in use is marked.
    if (item.choice > 0 && !item.hasSubmenu)
        return true;
    return !item.hasSubmenu && item.action &&
           (!std::holds_alternative<std::monostate>(item.value) || item.action == ViewAction::changeTheme);
}

} // namespace

QIcon iconFor(const ViewMenuImage& image)
{
    if (!image.asset.empty())
        return ImageResourceCache::menuIcon(ImageResource{image.asset});
    if (!image.iconName.empty())
        return QIcon::fromTheme(QString::fromStdString(image.iconName));
    return {};
}

QIcon mixedStateIcon()
{
    QPixmap dash(16, 16);
    dash.fill(Qt::transparent);
    QPainter painter(&dash);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(toQColor(Theme::current().Label), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 8), QPointF(12, 8));
    painter.end();
    return QIcon(dash);
}

QAction* makeAction(const ViewMenuItem& item, QObject* parent, ActionRouter& router, QWidget* shortcutWindow,
                    QList<QShortcut*>& shortcuts)
{
    auto* action = new QAction(parent);
    if (item.isSeparator()) {
        action->setSeparator(true);
        return action;
    }
    QString text = QString::fromStdString(item.title);
    // A title from data carries no access key: an ampersand is itself.
    if (!item.marked)
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    action->setData(QVariant::fromValue(item.value));
    action->setToolTip(QString::fromStdString(item.toolTip));
    action->setProperty(imageProperty, QVariant::fromValue(item.image.iconName.empty() && item.image.asset.empty()
                                                               ? QString()
                                                               : QString::fromStdString(item.image.iconName + "|" +
                                                                                        item.image.asset)));
    action->setIcon(iconFor(item.image));
    action->setIconVisibleInMenu(true);
    if (item.action)
        action->setProperty(actionProperty, QString::fromUtf8(viewActionName(*item.action)));
    if (item.choice > 0)
        action->setProperty(choiceProperty, item.choice);
    action->setCheckable(isCheckable(item));
    setState(*action, item.state);

    const bool keyOnWindow = item.alternate || item.hidden;
    if (!item.shortcut.empty()) {
        if (keyOnWindow) {
            // The menu shows the key after a tab; the window's shortcut answers it.
            text += QLatin1Char('\t') + keyOf(item.shortcut).toString(QKeySequence::NativeText);
            if (shortcutWindow && item.action) {
                auto* shortcut = new QShortcut(keyOf(item.shortcut), shortcutWindow);
                shortcut->setContext(Qt::WindowShortcut);
                QPointer<QAction> target = action;
                QObject::connect(shortcut, &QShortcut::activated, action, [target, &router] {
                    if (target)
                        trigger(*target, router);
                });
                shortcuts.push_back(shortcut);
            }
        } else {
            action->setShortcut(keyOf(item.shortcut));
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    action->setText(text);
    action->setProperty(alternateProperty, item.alternate);
    action->setProperty(twinProperty, item.hidden);
    if (item.hidden || item.alternate)
        action->setVisible(false);
    if (item.action)
        QObject::connect(action, &QAction::triggered, action, [action, &router] { trigger(*action, router); });
    return action;
}

QList<QAction*> makeActions(const ViewMenuItems& items, QWidget& owner, ActionRouter& router,
                            QWidget* shortcutWindow, QList<QShortcut*>& shortcuts)
{
    QList<QAction*> made;
    for (const ViewMenuItem& item : items) {
        QAction* action = makeAction(item, &owner, router, shortcutWindow, shortcuts);
        if (item.hasSubmenu) {
            auto* submenu = new QMenu(&owner);
            menus::scrollWhenTall(*submenu);
            submenu->addActions(makeActions(item.submenu, *submenu, router, shortcutWindow, shortcuts));
            action->setMenu(submenu);
            QObject::connect(submenu, &QMenu::aboutToShow, submenu,
                             [submenu, &router] { validate(*submenu, router); });
            QObject::connect(submenu, &QMenu::aboutToHide, submenu, [submenu] { enableAll(*submenu); });
        }
        made.push_back(action);
    }
    return made;
}

int choiceOf(const QAction& action)
{
    return action.property(choiceProperty).toInt();
}

std::optional<ViewAction> actionOf(const QAction& action)
{
    const QVariant name = action.property(actionProperty);
    if (!name.isValid())
        return std::nullopt;
    return viewActionNamed(name.toString().toStdString());
}

ItemValue valueOf(const QAction& action)
{
    return action.data().canConvert<ItemValue>() ? action.data().value<ItemValue>() : ItemValue{};
}

ItemState stateOf(const QAction& action)
{
    return static_cast<ItemState>(action.property(stateProperty).toInt());
}

void setState(QAction& action, ItemState state)
{
    if (stateOf(action) == state && action.property(stateProperty).isValid())
        return;
    action.setProperty(stateProperty, static_cast<int>(state));
    if (action.isCheckable())
        action.setChecked(state == ItemState::on);
    if (action.menu()) {
        // A submenu's item has no check mark in Qt: the mixed state shows as
        // a dash in place of its image, and leaves for its own image.
        if (state == ItemState::mixed) {
            action.setIcon(mixedStateIcon());
        } else {
            const QStringList image = action.property(imageProperty).toString().split(QLatin1Char('|'));
            action.setIcon(image.size() == 2
                               ? iconFor(ViewMenuImage{image[0].toStdString(), image[1].toStdString()})
                               : QIcon());
        }
    }
}

bool isAlternate(const QAction& action)
{
    return action.property(alternateProperty).toBool();
}

bool isHiddenTwin(const QAction& action)
{
    return action.property(twinProperty).toBool();
}

bool trigger(QAction& action, ActionRouter& router)
{
    auto viewAction = actionOf(action);
    if (!viewAction)
        return false;
    ActionSender sender;
    sender.value = valueOf(action);
    // Qt has already flipped a checkable action: the sender shows the item
    // as it was when chosen, and the action reports what becomes of it.
    sender.state = stateOf(action);
    sender.isMenuItem = true;
    sender.altHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    const ItemState before = sender.state;
    QPointer<QAction> alive = &action;
    const bool ran = router.send(*viewAction, sender);
    if (!alive)
        return ran;
    // The responder may have set the item's state itself; otherwise what the
    // settings it follows say stays (they may have changed while it ran).
    if (sender.state != before)
        setState(action, sender.state);
    if (action.isCheckable())
        action.setChecked(stateOf(action) == ItemState::on);
    return ran;
}

void validate(QMenu& menu, ActionRouter& router)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->menu())
            continue;
        // A chooser's rows are performed by the chooser, never by a responder;
        // the main menu's own items among them (Full Screen) are its to validate.
        if (choiceOf(*action) > 0 || MainMenu::isCommandItem(*action))
            continue;
        auto viewAction = actionOf(*action);
        action->setEnabled(viewAction && router.isEnabled(*viewAction));
    }
}

void enableAll(QMenu& menu)
{
    for (QAction* action : menu.actions())
        if (actionOf(*action))
            action->setEnabled(true);
}

void showAlternates(QMenu& menu, bool altHeld)
{
    const QList<QAction*> actions = menu.actions();
    for (qsizetype index = 1; index < actions.size(); ++index) {
        QAction* alternate = actions[index];
        if (!isAlternate(*alternate))
            continue;
        alternate->setVisible(altHeld);
        actions[index - 1]->setVisible(!altHeld);
    }
}

} // namespace glyphora::viewactions
