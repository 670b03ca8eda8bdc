#include "ui/menus/qt/MenuHelpers.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/DraggingImageFactory.h"
#include "ui/base/qt/QtConversions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QWidgetAction>

#include <algorithm>

Q_DECLARE_METATYPE(glyphora::MenuItemDescriptor)

namespace glyphora::menus {

namespace {

constexpr const char* descriptorProperty = "glyphoraMenuItem";
constexpr int iconSide = 14;

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

QPixmap tinted(const QIcon& icon, const QColor& color)
{
    QPixmap pixmap = icon.pixmap(iconSide, iconSide);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

// A row of a widget action: highlighted like a plain row while it is the
// menu's active one. A header row keeps clicks to itself: it has no action.
class MenuRow final : public QWidget {
public:
    MenuRow(QWidgetAction& action, bool isHeader) : action_(action), isHeader_(isHeader)
    {
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        auto* menu = qobject_cast<QMenu*>(parentWidget());
        if (isHeader_ || !menu || menu->activeAction() != &action_ || !action_.isEnabled())
            return;
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Highlight));
    }
    void mousePressEvent(QMouseEvent* event) override { isHeader_ ? event->accept() : event->ignore(); }
    void mouseReleaseEvent(QMouseEvent* event) override { isHeader_ ? event->accept() : event->ignore(); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    QWidgetAction& action_;
    bool isHeader_;
};

class RowAction final : public QWidgetAction {
public:
    RowAction(const MenuItemDescriptor& item, QObject* parent) : QWidgetAction(parent), item_(item) {}

protected:
    QWidget* createWidget(QWidget* parent) override
    {
        const bool isHeader = item_.kind == MenuItemDescriptor::Kind::header;
        auto* row = new MenuRow(*this, isHeader);
        row->setParent(parent);
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(14, 3, 14, 4);
        layout->setSpacing(0);
        const Theme& theme = Theme::current();

        auto* title = plainLabel(toQString(item_.title), row);
        title->setObjectName(QStringLiteral("menuTitle"));
        if (isHeader) {
            QFont bold = title->font();
            bold.setBold(true);
            title->setFont(bold);
        }
        layout->addWidget(title);
        if (isHeader && !item_.badge.empty()) {
            layout->addSpacing(6);
            // The program's count badge, in the quiet Label colour of a
            // heading (drags show theirs in the Secondary accent).
            auto* badge = new QLabel(row);
            badge->setObjectName(QStringLiteral("menuBadge"));
            const QString count = toQString(item_.badge);
            badge->setPixmap(QPixmap::fromImage(
                DraggingImageFactory().badgeImage(count, toQColor(theme.Label), row->devicePixelRatioF())));
            badge->setAccessibleName(count);
            badge->setToolTip(count);
            layout->addWidget(badge, 0, Qt::AlignVCenter);
        }
        if (!item_.secondary.empty()) {
            layout->addSpacing(title->fontMetrics().horizontalAdvance(QStringLiteral("  ")));
            auto* secondary = plainLabel(toQString(item_.secondary), row);
            secondary->setObjectName(QStringLiteral("menuSecondary"));
            if (item_.smallSecondary) {
                QFont small = secondary->font();
                small.setPointSizeF(std::max(6.0, small.pointSizeF() - 2));
                secondary->setFont(small);
            }
            setTextColor(*secondary, row->palette().color(QPalette::PlaceholderText));
            layout->addWidget(secondary);
        }
        for (const auto& name : item_.icons) {
            layout->addSpacing(title->fontMetrics().horizontalAdvance(QStringLiteral("  ")));
            auto* icon = new QLabel(row);
            icon->setObjectName(QStringLiteral("menuIcon"));
            icon->setFixedSize(iconSide, iconSide);
            icon->setPixmap(tinted(QIcon::fromTheme(toQString(name)), toQColor(theme.Action)));
            icon->setToolTip(toQString(name));
            layout->addWidget(icon);
        }
        layout->addStretch(1);
        if (auto* menu = qobject_cast<QMenu*>(parent))
            QObject::connect(menu, &QMenu::hovered, row, [row] { row->update(); });
        return row;
    }

private:
    MenuItemDescriptor item_;
};

bool needsRow(const MenuItemDescriptor& item)
{
    return item.kind == MenuItemDescriptor::Kind::header || !item.secondary.empty() || !item.icons.empty();
}

} // namespace

QAction* makeAction(const MenuItemDescriptor& item, QObject* parent)
{
    QAction* action = nullptr;
    if (item.isSeparator()) {
        action = new QAction(parent);
        action->setSeparator(true);
    } else if (needsRow(item)) {
        action = new RowAction(item, parent);
        action->setText(toQString(item.displayTitle()));
    } else {
        action = new QAction(toMenuText(item.title), parent);
    }
    action->setEnabled(item.enabled);
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(*item.checked);
    }
    action->setData(toQString(item.data));
    action->setProperty(descriptorProperty, QVariant::fromValue(item));
    return action;
}

void addItems(QMenu& menu, const MenuItems& items)
{
    for (const auto& item : items)
        menu.addAction(makeAction(item, &menu));
}

void insertItems(QMenu& menu, const QList<QAction*>& actions, int index)
{
    const QList<QAction*> present = menu.actions();
    const int at = std::clamp(index, 0, static_cast<int>(present.size()));
    QAction* before = at < present.size() ? present.at(at) : nullptr;
    for (QAction* action : actions)
        menu.insertAction(before, action);
}

void addItemGroups(QMenu& menu, const QList<QList<QAction*>>& groups)
{
    bool first = true;
    for (const auto& group : groups) {
        if (!first) {
            // addSeparator() would fold two separators in a row into one.
            auto* separator = new QAction(&menu);
            separator->setSeparator(true);
            menu.addAction(separator);
        }
        first = false;
        menu.addActions(group);
    }
}

namespace {

class ScrollingMenuStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

void scrollWhenTall(QMenu& menu)
{
    // A widget does not own its style: the menu's child goes with it.
    auto* style = new ScrollingMenuStyle;
    style->setParent(&menu);
    menu.setStyle(style);
}

QAction* popUp(QMenu& menu, QAction* positioning, const QPoint& at, QWidget* in)
{
    const QPoint global = in ? in->mapToGlobal(at) : at;
    return menu.exec(global, positioning);
}

std::optional<MenuItemDescriptor> descriptorOf(const QAction* action)
{
    if (!action)
        return std::nullopt;
    const QVariant value = action->property(descriptorProperty);
    if (!value.canConvert<MenuItemDescriptor>())
        return std::nullopt;
    MenuItemDescriptor item = value.value<MenuItemDescriptor>();
    // The action's state now: enabling and checking change after making.
    item.enabled = action->isEnabled();
    if (action->isCheckable())
        item.checked = action->isChecked();
    return item;
}

MenuItems describe(const QMenu& menu)
{
    MenuItems items;
    for (const QAction* action : menu.actions()) {
        if (auto item = descriptorOf(action)) {
            items.push_back(*item);
        } else if (action->isSeparator()) {
            items.push_back(MenuItemDescriptor::separator());
        } else {
            MenuItemDescriptor item = MenuItemDescriptor::item(toUtf8(action->text()), toUtf8(action->data().toString()));
            item.enabled = action->isEnabled();
            items.push_back(item);
        }
    }
    return items;
}

} // namespace glyphora::menus
