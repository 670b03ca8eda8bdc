#include "ui/menus/qt/MenuAccessKeys.h"

#include <QAction>
#include <QActionEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidgetAction>

#include <optional>
#include <set>
#include <vector>

namespace glyphora::accesskeys {

namespace {

constexpr const char* followedProperty = "glyphoraAccessKeysFollowed";

// The part of an item's text that it shows as its title: up to the tab
// before a key's text.
qsizetype titleEnd(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text.size() : tab;
}

// Where the title marks its letter (the "&" before it), if it does.
std::optional<qsizetype> markAt(const QString& text)
{
    const qsizetype end = titleEnd(text);
    for (qsizetype at = 0; at + 1 < end; ++at) {
        if (text.at(at) != QLatin1Char('&'))
            continue;
        if (text.at(at + 1) == QLatin1Char('&')) {
            ++at;
            continue;
        }
        if (text.at(at + 1).isLetterOrNumber())
            return at;
    }
    return std::nullopt;
}

QString withoutMark(QString text, qsizetype at)
{
    text.remove(at, 1);
    return text;
}

// The title's letters in the order they are offered: each word's first
// letter, then the others; positions in the text, "&&" skipped.
std::vector<qsizetype> candidates(const QString& text)
{
    std::vector<qsizetype> initials;
    std::vector<qsizetype> others;
    const qsizetype end = titleEnd(text);
    bool wordStart = true;
    for (qsizetype at = 0; at < end; ++at) {
        const QChar c = text.at(at);
        if (c == QLatin1Char('&') && at + 1 < end && text.at(at + 1) == QLatin1Char('&')) {
            ++at;
            wordStart = false;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            wordStart = true;
            continue;
        }
        (wordStart ? initials : others).push_back(at);
        wordStart = false;
    }
    initials.insert(initials.end(), others.begin(), others.end());
    return initials;
}

bool takesPart(const QAction& item)
{
    return !item.isSeparator() && item.isVisible() && !qobject_cast<const QWidgetAction*>(&item);
}

class Follower final : public QObject {
public:
    explicit Follower(QObject* parent) : QObject(parent) {}

    void watch(QMenu& menu)
    {
        if (menu.property(followedProperty).toBool())
            return;
        menu.setProperty(followedProperty, true);
        menu.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                assign(*menu);
                // Submenus, also those made as the menu filled.
                for (QAction* item : menu->actions())
                    if (item->menu())
                        watch(*item->menu());
            }
        } else if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
            if (qobject_cast<QMenuBar*>(watched))
                if (QMenu* menu = static_cast<QActionEvent*>(event)->action()->menu())
                    watch(*menu);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void assign(QMenu& menu)
{
    std::set<QChar> taken;
    std::vector<QAction*> unmarked;
    // The titles' own letters first, each to the first item that has it.
    for (QAction* item : menu.actions()) {
        if (!takesPart(*item))
            continue;
        const QString text = item->text();
        const std::optional<qsizetype> mark = markAt(text);
        if (!mark) {
            unmarked.push_back(item);
            continue;
        }
        const QChar letter = text.at(*mark + 1).toLower();
        if (taken.insert(letter).second)
            continue;
        item->setText(withoutMark(text, *mark));
        unmarked.push_back(item);
    }
    // Then a free letter for each item without one, in the menu's order.
    for (QAction* item : unmarked) {
        QString text = item->text();
        for (const qsizetype at : candidates(text)) {
            const QChar letter = text.at(at).toLower();
            if (taken.count(letter))
                continue;
            taken.insert(letter);
            text.insert(at, QLatin1Char('&'));
            item->setText(text);
            break;
        }
    }
}

void follow(QMenuBar& bar)
{
    auto* follower = new Follower(&bar);
    bar.installEventFilter(follower);
    for (QAction* item : bar.actions())
        if (item->menu())
            follower->watch(*item->menu());
}

} // namespace glyphora::accesskeys
