#include "ui/inspector/qt/BoolEditor.h"

#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/inspector/qt/EditorRowStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>

namespace glyphora {

BoolEditorSwitch::BoolEditorSwitch(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
}

void BoolEditorSwitch::paintEvent(QPaintEvent*)
{
    const Theme& theme = Theme::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor trackColor = toQColor(isChecked() ? theme.Primary : theme.InterfacePressed);
    if (!isEnabled())
        trackColor.setAlphaF(trackColor.alphaF() * 0.5);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double knob = track.height() - 2;
    // On sits at the trailing end.
    const bool trailing = isChecked() != (layoutDirection() == Qt::RightToLeft);
    const double x = trailing ? track.right() - 1 - knob : track.left() + 1;
    painter.setBrush(toQColor(theme.Base));
    painter.drawEllipse(QRectF(x, track.top() + 1, knob, knob));
}

BoolEditor::BoolEditor(const QString& name, bool value, std::function<void(bool)> onChange, QWidget* parent)
    : QWidget(parent), name_(EditorRowStyle::makeName(name, this)), switch_(new BoolEditorSwitch(this)),
      onChange_(std::move(onChange))
{
    EditorRowStyle::setTextColor(name_, EditorRowStyle::secondary());
    switch_->setChecked(value);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (onChange_)
            onChange_(on);
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->addWidget(name_);
    row->addSpacing(8);
    row->addStretch(1);
    row->addWidget(switch_, 0, Qt::AlignVCenter);
}

void BoolEditor::paintEvent(QPaintEvent*)
{
    // The name takes the theme's colour as the row is painted: a theme
    // change repaints every widget, and setting an unchanged palette is free.
    EditorRowStyle::setTextColor(name_, EditorRowStyle::secondary());
}

bool BoolEditor::value() const
{
    return switch_->isChecked();
}

void BoolEditor::setValue(bool value)
{
    const QSignalBlocker quiet(switch_);
    switch_->setChecked(value);
    switch_->update();
}

} // namespace glyphora
