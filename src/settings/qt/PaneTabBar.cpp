#include "settings/qt/PaneTabBar.h"

#include "ui/theme/qt/FocusRing.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionToolButton>

#include <algorithm>

namespace glyphora {

namespace {

constexpr int sidePadding = 12;
constexpr int topPadding = 5;
constexpr int labelGap = 3;
constexpr int bottomPadding = 5;
constexpr double cornerRadius = 5;

} // namespace

PaneTabBar::PaneTabBar(QWidget* parent) : QTabBar(parent)
{
    installPaneTabBarAccessibility();
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setDocumentMode(true);
    setFocusPolicy(Qt::TabFocus);
    setIconSize(QSize(iconSide, iconSide));
}

QSize PaneTabBar::tabSizeHint(int index) const
{
    const QFontMetrics metrics = fontMetrics();
    const int label = metrics.horizontalAdvance(tabText(index));
    return {std::max(iconSide, label) + 2 * sidePadding,
            topPadding + iconSide + labelGap + metrics.height() + bottomPadding};
}

QSize PaneTabBar::minimumTabSizeHint(int index) const { return tabSizeHint(index); }

void PaneTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    for (int index = 0; index < count(); ++index) {
        const QRect tab = tabRect(index);
        if (index == currentIndex()) {
            // The pane on show, as a pressed button of a toolbar.
            QStyleOptionToolButton pressed;
            pressed.initFrom(this);
            pressed.rect = tab.adjusted(1, 1, -1, -1);
            pressed.state |= QStyle::State_On | QStyle::State_Sunken | QStyle::State_AutoRaise;
            pressed.state &= ~QStyle::State_HasFocus;
            style()->drawPrimitive(QStyle::PE_PanelButtonTool, &pressed, &painter, this);
        }
        const QRect icon(tab.center().x() - iconSide / 2, tab.top() + topPadding, iconSide, iconSide);
        tabIcon(index).paint(&painter, icon, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        const QRect label(tab.left(), icon.bottom() + 1 + labelGap, tab.width(), metrics.height());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextShowMnemonic, tabText(index));
        if (index == currentIndex() && hasFocus())
            focusring::paint(painter, QRectF(tab), cornerRadius, focusring::backgroundOf(*this));
    }
}

void PaneTabBar::keyPressEvent(QKeyEvent* event)
{
    const bool home = event->key() == Qt::Key_Home;
    if ((home || event->key() == Qt::Key_End) && event->modifiers() == Qt::NoModifier && count() > 0) {
        setCurrentIndex(home ? 0 : count() - 1);
        return;
    }
    QTabBar::keyPressEvent(event);
}

} // namespace glyphora
