#include "ui/inspector/qt/NumericEditor.h"

#include "base/dispatch/DispatchQueue.h"
#include "ui/inspector/qt/EditorRowStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

namespace glyphora {

namespace {

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

NumericEditor::NumericEditor(Parameters parameters, double value, Write write, QWidget* parent)
    : QWidget(parent), parameters_(std::move(parameters)),
      scale_{parameters_.minValue, parameters_.maxValue, parameters_.isLogarithmic}, value_(value),
      write_(std::move(write)), name_(EditorRowStyle::makeName(parameters_.name, this)), prefix_(new QLabel(this)), field_(new QLineEdit(this)),
      suffix_(new QLabel(this)), hoverManager_(this, this, false)
{
    const int decimals = parameters_.gestureDecimals;
    format_ = [decimals](double number) { return QLocale().toString(number, 'f', std::max(0, decimals)); };
    parse_ = [](const QString& text) -> std::optional<double> {
        bool ok = false;
        const double number = QLocale().toDouble(text.trimmed(), &ok);
        if (!ok)
            return std::nullopt;
        return number;
    };

    for (QLabel* label : {prefix_, suffix_})
        label->setTextFormat(Qt::PlainText);
    prefix_->setText(parameters_.prefix);
    prefix_->setFont(EditorRowStyle::font(11, QFont::Normal));
    prefix_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    prefix_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    suffix_->setText(parameters_.suffix);
    suffix_->setFont(EditorRowStyle::font(12, QFont::Normal));
    suffix_->setFixedWidth(14);
    suffix_->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // Qt 6.4 cannot ask a QFont for tabular figures: the plain UI font.
    field_->setFont(EditorRowStyle::font(13, QFont::Normal));
    field_->setFrame(false);
    field_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->setAutoFillBackground(false);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::editingFinished, this, [this] {
        if (auto typed = parse_(field_->text()))
            this->write(*typed);
        showValue();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 6, 4, 6);
    row->setSpacing(0);
    row->addWidget(name_);
    row->addSpacing(8);
    row->addWidget(prefix_, 1);
    row->addSpacing(4);
    row->addWidget(field_);
    row->addSpacing(2);
    row->addWidget(suffix_);

    setCursor(Qt::SizeHorCursor);
    field_->setCursor(Qt::IBeamCursor);
    hoverManager_.startTracking();
    showValue();
    refreshLook();
}

NumericEditor::~NumericEditor()
{
    hoverManager_.stopTracking();
}

void NumericEditor::setFormatter(std::function<QString(double)> format,
                                 std::function<std::optional<double>(const QString&)> parse)
{
    format_ = std::move(format);
    parse_ = std::move(parse);
    showValue();
}

void NumericEditor::showValue()
{
    const QString text = format_(value_);
    field_->setText(text);
    // As wide as its text: the field keeps its natural size.
    field_->setFixedWidth(field_->fontMetrics().horizontalAdvance(text + QStringLiteral("0")) + 4);
}

void NumericEditor::setValue(double value)
{
    value_ = value;
    showValue();
    update();
}

void NumericEditor::write(double value)
{
    const double clamped = scale_.clamp(value);
    if (clamped == value_)
        return;
    value_ = clamped;
    showValue();
    update();
    if (write_)
        write_(value_);
}

void NumericEditor::setPrefix(const QString& prefix)
{
    parameters_.prefix = prefix;
    prefix_->setText(prefix);
}

QString NumericEditor::prefix() const
{
    return prefix_->text();
}

bool NumericEditor::isActive() const
{
    if (isDragging())
        return true;
    if (hovering_)
        return true;
    return field_->hasFocus();
}

void NumericEditor::hoverStateChanged(const HoverState& state)
{
    hovering_ = state.hover.has_value();
    refreshLook();
}

void NumericEditor::refreshLook()
{
    restyleParts();
    update();
}

void NumericEditor::restyleParts()
{
    const QColor text = EditorRowStyle::primary();
    const bool active = isActive();
    EditorRowStyle::setTextColor(name_, active ? text : EditorRowStyle::secondary());
    EditorRowStyle::setTextColor(prefix_, active ? EditorRowStyle::secondary() : EditorRowStyle::tertiary());
    EditorRowStyle::setTextColor(suffix_, EditorRowStyle::secondary());
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, text);
    // The row's fill shows through the number.
    palette.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(palette);
}

void NumericEditor::paintEvent(QPaintEvent*)
{
    // The parts take the theme's colours as the row is painted: a theme
    // change repaints every widget, and setting an unchanged palette is free.
    restyleParts();
    if (!isActive())
        return;
    const QColor text = EditorRowStyle::primary();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 7, 7);
    painter.setClipPath(shape);
    painter.fillRect(rect(), withAlpha(text, 0.02745));
    // Not clamped: a value beyond the range fills past the row, clipped by
    // its shape.
    const double barWidth = width() * fillFraction();
    const QRectF bar = layoutDirection() == Qt::RightToLeft ? QRectF(width() - barWidth, 0, barWidth, height())
                                                            : QRectF(0, 0, barWidth, height());
    painter.fillRect(bar.normalized(), withAlpha(text, 0.07843));
}

void NumericEditor::dragTo(double x)
{
    double dx = x - startDragX_;
    // The value grows towards the trailing end.
    if (layoutDirection() == Qt::RightToLeft)
        dx = -dx;
    write(scale_.dragValue(*startDragFraction_, dx, parameters_.gestureScale, parameters_.gestureDecimals));
}

void NumericEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    startDragFraction_ = scale_.fraction(value_);
    startDragX_ = event->position().x();
    // The number cannot be clicked while a drag is under way.
    field_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    refreshLook();
    dragTo(startDragX_);
}

void NumericEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragging())
        dragTo(event->position().x());
}

void NumericEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isDragging()) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    startDragFraction_.reset();
    field_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    refreshLook();
}

bool NumericEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            refreshLook();
        } else if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
                double step = NumericScale::arrowStep(parameters_.gestureDecimals,
                                                      key->modifiers().testFlag(Qt::ShiftModifier),
                                                      key->modifiers().testFlag(Qt::AltModifier));
                if (key->key() == Qt::Key_Down)
                    step = -step;
                // Applied after the key's handling, from the main queue.
                QPointer<NumericEditor> editor(this);
                DispatchQueue::main().async([editor, step] {
                    if (editor)
                        editor->write(editor->value() + step);
                });
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
