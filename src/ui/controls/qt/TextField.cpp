#include "ui/controls/qt/TextField.h"

#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/TintedImages.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <cmath>

namespace glyphora {

namespace {
constexpr double fieldCornerRadius = 7;
} // namespace

TextField::TextField(double verticalOffset, double padding, QWidget* parent) : QLineEdit(parent)
{
    insets_ = {padding, padding, verticalOffset};
    textPadding_ = padding;
    // The border and the background are ours.
    setFrame(false);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAutoFillBackground(false);
    applyInsets();
    connect(this, &QLineEdit::textChanged, this, [this] { followText(); });
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (onResignFirstResponder)
            onResignFirstResponder();
    });
}

bool TextField::startsOnLeft() const
{
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignAbsolute)
        return (horizontal & Qt::AlignLeft) != 0;
    // Qt's AlignLeft is the natural alignment: the start of the layout direction.
    if (horizontal & Qt::AlignLeft)
        return layoutDirection() == Qt::LeftToRight;
    return false;
}

void TextField::applyInsets()
{
    const double start = startsOnLeft() ? insets_.leading : insets_.trailing;
    const double end = startsOnLeft() ? insets_.trailing : insets_.leading;
    // QLineEdit centres its text itself; the offset moves the centre down.
    const int offset = int(std::lround(insets_.verticalOffset));
    setTextMargins(int(std::lround(start)), std::max(0, offset), int(std::lround(end)), std::max(0, -offset));
    layoutChildren();
}

void TextField::setFocusKey(const QKeySequence& key)
{
    focusKey_ = key;
    delete focusShortcut_;
    if (key.isEmpty())
        return;
    focusShortcut_ = new QShortcut(key, this);
    focusShortcut_->setContext(Qt::WindowShortcut);
    connect(focusShortcut_, &QShortcut::activated, this, [this] { setFocus(Qt::ShortcutFocusReason); });
}

void TextField::setBorderColor(const std::optional<QColor>& color)
{
    if (color == borderColor_)
        return;
    borderColor_ = color;
    update();
}

QColor TextField::currentBorderColor() const
{
    if (hasFocus())
        return toQColor(Theme::current().Primary);
    return borderColor_.value_or(toQColor(Theme::current().Interface));
}

void TextField::setIcon(const std::optional<QImage>& icon)
{
    icon_ = icon;
    insets_.leading = icon ? textFieldIconInset(iconPadding, icon->deviceIndependentSize().width()) : textPadding_;
    applyInsets();
    update();
}

QRect TextField::iconFrame() const
{
    if (!icon_)
        return {};
    const QSizeF size = icon_->deviceIndependentSize();
    const Rect frame = textFieldIconFrame({double(width()), double(height())}, {size.width(), size.height()},
                                          iconPadding, startsOnLeft());
    return QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect();
}

void TextField::setClearable(bool clearable)
{
    if (clearable == clearable_)
        return;
    clearable_ = clearable;
    delete button_;
    if (clearable) {
        button_ = makeFieldClearButton(this);
        // Shown only from the next change of the text.
        connect(button_, &QAbstractButton::clicked, this, [this] { clear(true); });
    }
    insets_.trailing = textPadding_;
    applyInsets();
}

void TextField::followText()
{
    if (!clearable_ || !button_)
        return;
    const bool hasText = !text().isEmpty();
    if (button_->isHidden() == !hasText)
        return;
    button_->setVisible(hasText);
    insets_.trailing = hasText ? button_->sizeHint().width() : textPadding_;
    applyInsets();
}

void TextField::clear(bool asTyping)
{
    setText(QString());
    if (asTyping)
        emit textEdited(QString());
}

void TextField::updatePlaceholder(const std::optional<QColor>& color)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::PlaceholderText, color.value_or(palette.color(QPalette::Text)));
    setPalette(palette);
}

void TextField::layoutChildren()
{
    if (!button_)
        return;
    const double w = button_->sizeHint().width();
    const Rect frame = textFieldClearButtonFrame({double(width()), double(height())}, w, startsOnLeft());
    button_->setGeometry(QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect());
}

bool TextField::event(QEvent* event)
{
    if (isThemeChange(event))
        update();
    // While the field has the focus, the arrow keys move in the text, also
    // where a menu item or a shortcut uses them.
    if (event->type() == QEvent::ShortcutOverride && hasFocus()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TextField::paintEvent(QPaintEvent* event)
{
    paintFieldFrame(*this, currentBorderColor());
    if (icon_) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.drawImage(iconFrame(), *icon_);
    }
    QLineEdit::paintEvent(event);
}

void TextField::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    applyInsets();
}

void TextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    update();
    if (onBecomeFirstResponder)
        onBecomeFirstResponder();
}

void TextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    update();
    // A context menu of the field does not end editing.
    if (event->reason() != Qt::PopupFocusReason && onResignFirstResponder)
        onResignFirstResponder();
}

void TextField::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        applyInsets();
    QLineEdit::changeEvent(event);
}

ColorButton* makeFieldClearButton(QWidget* field)
{
    auto* button = new ColorButton(field);
    button->showState = false;
    button->setPadding({0, 0, 0, 0});
    button->setImage(clearTemplateImage(12), true);
    button->setCursor(Qt::ArrowCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
    return button;
}

void paintFieldFrame(QWidget& field, const QColor& border)
{
    QPainter painter(&field);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(field.rect()).adjusted(0.5, 0.5, -0.5, -0.5), fieldCornerRadius, fieldCornerRadius);
    const QColor background = field.palette().color(QPalette::Base);
    if (background.alpha() > 0)
        painter.fillPath(shape, background);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace glyphora
