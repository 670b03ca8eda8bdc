#include "ui/menus/qt/MenuItemView.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

QFont menuFont(MenuItemView::FontSize size)
{
    QFont font = QApplication::font("QMenu");
    switch (size.kind) {
    case MenuItemView::FontSize::Kind::points:
        font.setPointSizeF(std::max(1.0, size.size));
        break;
    case MenuItemView::FontSize::Kind::small:
        font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
        break;
    case MenuItemView::FontSize::Kind::standard:
        break;
    }
    return font;
}

void useSecondaryColour(QLabel& label)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    label.setPalette(palette);
}

// Elides the last visible line of a wrapping label limited to a few lines.
class LimitedLabel final : public QLabel {
public:
    LimitedLabel(const QString& text, int maxLines) : QLabel(text), maxLines_(maxLines) {}

    QSize sizeHint() const override { return limit(QLabel::sizeHint()); }
    QSize minimumSizeHint() const override { return limit(QLabel::minimumSizeHint()); }
    int heightForWidth(int width) const override
    {
        const int height = QLabel::heightForWidth(width);
        return maxLines_ > 0 ? std::min(height, maxLines_ * fontMetrics().lineSpacing()) : height;
    }

private:
    QSize limit(QSize size) const
    {
        if (maxLines_ > 0)
            size.setHeight(std::min(size.height(), maxLines_ * fontMetrics().lineSpacing()));
        return size;
    }
    int maxLines_;
};

} // namespace

MenuItemView::MenuItemView(const QString& title, FontSize fontSize, bool wraps, int maxLines, double minWidth)
    : minWidth_(minWidth)
{
    textField_ = new LimitedLabel(title, wraps ? maxLines : 1);
    textField_->setParent(this);
    textField_->setObjectName(QStringLiteral("menuItemText"));
    textField_->setTextFormat(Qt::PlainText);
    textField_->setWordWrap(wraps);
    textField_->setTextInteractionFlags(Qt::NoTextInteraction);
    textField_->setFont(menuFont(fontSize));
    textField_->setMinimumWidth(static_cast<int>(std::ceil(minWidth)));
    useSecondaryColour(*textField_);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(14, 3, 14, 4);
    layout->setHorizontalSpacing(10);
    layout->addWidget(textField_, 0, 0, Qt::AlignTop);
    layout->setColumnStretch(0, 1);
}

QLabel* MenuItemView::trailingLabel()
{
    if (trailingLabel_)
        return trailingLabel_;
    trailingLabel_ = new QLabel(this);
    trailingLabel_->setObjectName(QStringLiteral("menuItemTrailing"));
    trailingLabel_->setTextFormat(Qt::PlainText);
    trailingLabel_->setFont(textField_->font());
    trailingLabel_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    useSecondaryColour(*trailingLabel_);
    static_cast<QGridLayout*>(layout())->addWidget(trailingLabel_, 0, 1, Qt::AlignTop | Qt::AlignRight);
    return trailingLabel_;
}

void MenuItemView::updateWidth()
{
    if (auto* menu = qobject_cast<QMenu*>(parentWidget()))
        setMinimumWidth(menu->width());
}

QWidgetAction* MenuItemView::makeAction(QObject* parent)
{
    auto* widgetAction = new QWidgetAction(parent);
    widgetAction->setDefaultWidget(this);
    widgetAction->setText(textField_->text());
    return widgetAction;
}

void MenuItemView::mousePressEvent(QMouseEvent* event)
{
    if (action)
        event->accept();
    else
        event->ignore();
}

void MenuItemView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!action) {
        // The menu handles it: the row's own action runs.
        event->ignore();
        return;
    }
    event->accept();
    if (!action())
        return;
    // Closes the whole menu, as leaving it without a choice would.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->isVisible())
            menu->close();
}

} // namespace glyphora
