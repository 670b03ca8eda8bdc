#include "backups/qt/ListCheckbox.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/alerts/qt/PopoverController.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

#include <cmath>

namespace glyphora {

ListCheckbox::ListCheckbox(const QString& title, std::optional<QStringList> list, bool isOn, bool isEnabled,
                           QWidget* parent)
    : QWidget(parent), list_(std::move(list)), checkbox_(new QCheckBox(title, this)),
      countButton_(new QPushButton(this))
{
    checkbox_->setEnabled(isEnabled);
    checkbox_->setChecked(isOn);
    countButton_->setFlat(true);
    countButton_->setText(QString::number(list_ ? list_->size() : 0));
    countButton_->setVisible(list_.has_value());
    connect(countButton_, &QPushButton::clicked, this, [this] { showList(*countButton_); });

    auto* stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(checkbox_);
    stack->addWidget(countButton_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

ListCheckbox::~ListCheckbox() = default;

void ListCheckbox::setCount(qsizetype count)
{
    countButton_->setText(QString::number(count));
}

QScrollArea* ListCheckbox::listView() const
{
    if (!popover_ || !popover_->popover())
        return nullptr;
    return popover_->popover()->findChild<QScrollArea*>();
}

void ListCheckbox::showList(QWidget& from)
{
    if (!list_ || list_->isEmpty())
        return;

    // The text laid out whole, unwrapped, with a 10-point inset on every side.
    auto* text = new QPlainTextEdit;
    text->setPlainText(list_->join(QLatin1Char('\n')));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = text->font();
    small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
    text->setFont(small);
    QPalette palette = text->palette();
    palette.setColor(QPalette::Text, toQColor(Theme::current().Label));
    palette.setColor(QPalette::Base, Qt::transparent);
    text->setPalette(palette);
    text->document()->setDocumentMargin(10);
    const QFontMetrics metrics(small);
    int textWidth = 0;
    for (const QString& line : *list_)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int textHeight = metrics.lineSpacing() * int(list_->size());
    const QSize content(textWidth + 20, textHeight + 20);
    text->setFixedSize(content);

    auto* scroll = new QScrollArea;
    scroll->setWidget(text);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Scroll bars that take room make room for themselves when the other
    // direction scrolls; overlay ones lie over the text.
    int extraWidth = 0;
    int extraHeight = 0;
    if (!scroll->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, scroll)) {
        const int bar = scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
        if (content.height() > maxListHeight)
            extraWidth = bar + 1;
        if (content.width() > maxListWidth)
            extraHeight = bar + 1;
    }
    scroll->setFixedSize(std::min(content.width() + extraWidth, maxListWidth),
                         std::min(content.height() + extraHeight, maxListHeight));

    popover_ = std::make_unique<PopoverController>(scroll);
    popover_->show(from);
    // At the pressed widget's trailing edge, its top aligned.
    if (QFrame* frame = popover_->popover()) {
        const bool rightToLeft = from.layoutDirection() == Qt::RightToLeft;
        const QPoint edge = from.mapToGlobal(rightToLeft ? QPoint(0, 0) : QPoint(from.width(), 0));
        frame->move(rightToLeft ? edge.x() - frame->width() : edge.x(), edge.y());
    }
}

} // namespace glyphora
