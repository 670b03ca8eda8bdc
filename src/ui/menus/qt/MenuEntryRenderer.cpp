#include "ui/menus/qt/MenuEntryRenderer.h"

#include "ui/theme/ImageResource.h"
#include "foundation/MenuDescriptor.h"
#include "ui/menus/qt/MenuHelpers.h"
#include "ui/menus/qt/MenuItemView.h"
#include "ui/base/qt/QtConversions.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>

#include <memory>

namespace glyphora {

namespace {

constexpr const char* actionProperty = "glyphoraMenuAction";
// On every row: the modifiers that show it (0 for a primary row) and the
// index of its group (a primary row and its alternates).
constexpr const char* alternateProperty = "glyphoraAlternateModifiers";
constexpr const char* groupProperty = "glyphoraAlternateGroup";
constexpr const char* hiddenProperty = "glyphoraHiddenRow";
// The modifiers an alternate row was made with, kept while a switch of modes
// takes its alternate flag away.
constexpr const char* madeAlternateProperty = "glyphoraMadeAlternate";
// On a menu: its rows follow the modifier keys.
constexpr const char* filteredProperty = "glyphoraAlternatesFiltered";

Qt::KeyboardModifiers toQtModifiers(MenuModifiers modifiers)
{
    Qt::KeyboardModifiers result;
    if (modifiers & MenuModifier::shift)
        result |= Qt::ShiftModifier;
    if (modifiers & MenuModifier::ctrl)
        result |= Qt::ControlModifier;
    if (modifiers & MenuModifier::alt)
        result |= Qt::AltModifier;
    if (modifiers & MenuModifier::meta)
        result |= Qt::MetaModifier;
    return result;
}

QString shortcutText(const MenuEntry& entry)
{
    QString text;
    if (entry.keyModifiers & MenuModifier::meta)
        text += QStringLiteral("Meta+");
    if (entry.keyModifiers & MenuModifier::ctrl)
        text += QStringLiteral("Ctrl+");
    if (entry.keyModifiers & MenuModifier::alt)
        text += QStringLiteral("Alt+");
    if (entry.keyModifiers & MenuModifier::shift)
        text += QStringLiteral("Shift+");
    return text + toQString(entry.key);
}

QIcon iconOf(const MenuImage& image)
{
    if (auto name = menuIconName(image))
        return QIcon::fromTheme(toQString(*name));
    if (image.source == MenuImage::Source::asset)
        return QIcon(QString::fromUtf8(ImageResource::mainBundle) + QLatin1Char('/') + toQString(image.name) +
                     QStringLiteral(".svg"));
    return {};
}

// Follows the modifier keys while the menu is open.
class AlternateFilter final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            Qt::KeyboardModifiers held = key->modifiers();
            // A modifier key's own press or release is not in modifiers() yet.
            const bool press = event->type() == QEvent::KeyPress;
            const auto flip = [&](Qt::Key which, Qt::KeyboardModifier flag) {
                if (key->key() == which)
                    held.setFlag(flag, press);
            };
            flip(Qt::Key_Alt, Qt::AltModifier);
            flip(Qt::Key_Shift, Qt::ShiftModifier);
            flip(Qt::Key_Control, Qt::ControlModifier);
            flip(Qt::Key_Meta, Qt::MetaModifier);
            if (auto* menu = qobject_cast<QMenu*>(watched))
                showAlternates(*menu, held);
            // Styles that let Alt reach the menu bar close an open menu on
            // Alt; here Alt only swaps the rows.
            if (key->key() == Qt::Key_Alt)
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// A list of rows, held by the submenus and handlers made from it: a submenu's
// rows and a handler's row point into it rather than copying (a row's
// payload may list thousands of fonts, and a tag tree nests deep).
using SharedEntries = std::shared_ptr<const MenuEntries>;

// Whether the submenus of the rows made get their own rows at once, or when
// they first show.
enum class SubmenuRows { now, whenShown };

void addSharedEntries(QMenu& menu, const SharedEntries& entries, const MenuEntryHandler& perform,
                      SubmenuRows submenuRows);

// Makes a submenu's rows. The submenus of the menu being made are filled with
// it; theirs (a deep tag tree) wait until they first show: making every level
// up front costs a QMenu and its rows per nested tag, for each alternate row.
void fillSubmenu(QMenu& submenu, const SharedEntries& entries, const MenuEntryHandler& perform, SubmenuRows when)
{
    if (when == SubmenuRows::now) {
        addSharedEntries(submenu, entries, perform, SubmenuRows::whenShown);
        return;
    }
    auto* filled = new QObject(&submenu);
    QObject::connect(&submenu, &QMenu::aboutToShow, filled, [&submenu, filled, entries, perform] {
        addSharedEntries(submenu, entries, perform, SubmenuRows::now);
        showAlternates(submenu, QGuiApplication::queryKeyboardModifiers());
        delete filled; // once: the connection goes with it
    });
}

QAction* makeEntryAction(QMenu& menu, const SharedEntries& entries, std::size_t index,
                         const MenuEntryHandler& perform, int group, SubmenuRows submenuRows)
{
    const MenuEntry& entry = (*entries)[index];
    if (entry.isSeparator()) {
        auto* separator = new QAction(&menu);
        separator->setSeparator(true);
        return separator;
    }
    if (entry.kind == MenuEntry::Kind::header)
        return menus::makeAction(MenuItemDescriptor::header(entry.title, entry.badge), &menu);

    // Titles carry tag and font names: no "&" of theirs is a mnemonic.
    QString title = toMenuText(entry.title);
    if (entry.state == MenuState::mixed)
        title = QStringLiteral("\u2013 ") + title;
    if (!entry.secondary.empty())
        title += QStringLiteral("  ") + toMenuText(entry.secondary);
    if (entry.indentation > 0)
        title = QString(entry.indentation * 4, QLatin1Char(' ')) + title;
    const std::shared_ptr<const MenuEntry> chosen(entries, &entry);
    QAction* action = nullptr;
    if (entry.view) {
        const MenuRowView& rowView = *entry.view;
        auto* view = new MenuItemView(toQString(rowView.text),
                                      rowView.smallText ? MenuItemView::FontSize::small()
                                                        : MenuItemView::FontSize::standard(),
                                      /*wraps*/ true, rowView.maxLines, rowView.minWidth);
        if (!rowView.trailing.empty())
            view->trailingLabel()->setText(toQString(rowView.trailing));
        view->setToolTip(toQString(entry.toolTip));
        QMenu* owner = &menu;
        view->action = [owner, chosen, perform] {
            if (chosen->view->keepsMenuOpen) {
                toggleMenuRows(*owner, chosen->view->toggles);
                return false;
            }
            if (perform && !chosen->action.empty())
                perform(*chosen);
            return true;
        };
        action = view->makeAction(&menu);
        action->setText(title);
    } else {
        action = new QAction(title, &menu);
    }
    if (!entry.toolTip.empty())
        action->setToolTip(toQString(entry.toolTip));
    action->setProperty(madeAlternateProperty, static_cast<int>(entry.alternateModifiers));
    action->setProperty(actionProperty, toQString(entry.action));
    action->setProperty(alternateProperty, static_cast<int>(entry.alternateModifiers));
    action->setProperty(groupProperty, group);
    action->setProperty(hiddenProperty, entry.hidden);
    action->setEnabled(entry.shownEnabled());
    if (entry.state == MenuState::on && entry.onStateImage) {
        action->setIcon(iconOf(*entry.onStateImage));
    } else if (entry.state == MenuState::on) {
        action->setCheckable(true);
        action->setChecked(true);
    } else if (entry.image) {
        action->setIcon(iconOf(*entry.image));
    }
    if (!entry.key.empty())
        action->setShortcut(QKeySequence(shortcutText(entry)));
    action->setVisible(!entry.hidden && !entry.isAlternate());
    if (entry.hasSubmenu && entry.submenuSource) {
        // Made when it first shows, however deep it lies.
        auto* submenu = new QMenu(title, &menu);
        auto* filled = new QObject(submenu);
        QObject::connect(submenu, &QMenu::aboutToShow, filled,
                         [submenu, filled, source = entry.submenuSource, perform] {
                             addSharedEntries(*submenu, std::make_shared<const MenuEntries>((*source)()), perform,
                                              SubmenuRows::now);
                             showAlternates(*submenu, QGuiApplication::queryKeyboardModifiers());
                             delete filled; // once: the connection goes with it
                         });
        action->setMenu(submenu);
    } else if (entry.hasSubmenu) {
        auto* submenu = new QMenu(title, &menu);
        fillSubmenu(*submenu, SharedEntries(entries, &entry.submenu), perform, submenuRows);
        action->setMenu(submenu);
    }
    if (!entry.action.empty() && perform && !entry.view) {
        QObject::connect(action, &QAction::triggered, &menu, [perform, chosen] { perform(*chosen); });
    }
    return action;
}

} // namespace

namespace {

void addSharedEntries(QMenu& menu, const SharedEntries& entries, const MenuEntryHandler& perform,
                      SubmenuRows submenuRows)
{
    int group = static_cast<int>(menu.actions().size());
    bool hasAlternates = false;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const MenuEntry& entry = (*entries)[index];
        if (!entry.isAlternate())
            ++group;
        hasAlternates = hasAlternates || entry.isAlternate();
        menu.addAction(makeEntryAction(menu, entries, index, perform, group, submenuRows));
    }
    // Once per menu. (A lookup by type would find any child: the filter
    // declares no meta-object of its own, so every QObject passes for it.)
    if (hasAlternates && !menu.property(filteredProperty).toBool()) {
        menu.setProperty(filteredProperty, true);
        menu.installEventFilter(new AlternateFilter(&menu));
        QObject::connect(&menu, &QMenu::aboutToShow, &menu,
                         [&menu] { showAlternates(menu, QGuiApplication::queryKeyboardModifiers()); });
    }
}

} // namespace

void addMenuEntries(QMenu& menu, const MenuEntries& entries, const MenuEntryHandler& perform)
{
    addSharedEntries(menu, std::make_shared<const MenuEntries>(entries), perform, SubmenuRows::now);
}

void toggleMenuRows(QMenu& menu, const std::vector<int>& rows)
{
    const QList<QAction*> actions = menu.actions();
    for (const int row : rows) {
        if (row < 0 || row >= actions.size())
            continue;
        QAction* action = actions[row];
        const int made = action->property(madeAlternateProperty).toInt();
        if (made & MenuModifier::alt) {
            // An Alt alternate loses (or gets back) its alternate flag and
            // stays hidden: Alt swaps no rows in this open menu any more.
            const bool isAlternate = action->property(alternateProperty).toInt() != 0;
            action->setProperty(alternateProperty, isAlternate ? 0 : made);
            action->setProperty(hiddenProperty, true);
            action->setVisible(false);
        } else {
            const bool hidden = !action->property(hiddenProperty).toBool();
            action->setProperty(hiddenProperty, hidden);
            action->setVisible(!hidden);
        }
    }
}

QString menuEntryAction(const QAction* action)
{
    return action ? action->property(actionProperty).toString() : QString();
}

void showAlternates(QMenu& menu, Qt::KeyboardModifiers held)
{
    const QList<QAction*> actions = menu.actions();
    held &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // The row of each group that answers the keys held, else its primary.
    for (qsizetype i = 0; i < actions.size();) {
        const QVariant group = actions[i]->property(groupProperty);
        qsizetype end = i + 1;
        while (group.isValid() && end < actions.size() && actions[end]->property(groupProperty) == group)
            ++end;
        QAction* chosen = nullptr;
        for (qsizetype j = i; j < end; ++j) {
            const int modifiers = actions[j]->property(alternateProperty).toInt();
            if (modifiers != 0 && toQtModifiers(static_cast<MenuModifiers>(modifiers)) == held)
                chosen = actions[j];
        }
        for (qsizetype j = i; j < end; ++j) {
            QAction* action = actions[j];
            if (!group.isValid() || action->property(hiddenProperty).toBool())
                continue;
            const bool primary = action->property(alternateProperty).toInt() == 0;
            action->setVisible(chosen ? action == chosen : primary);
        }
        for (qsizetype j = i; j < end; ++j)
            if (QMenu* submenu = actions[j]->menu())
                showAlternates(*submenu, held);
        i = end;
    }
}

} // namespace glyphora
