#include "sidebar/qt/TokenSearchField.h"

#include "sidebar/SearchFieldRules.h"
#include "sidebar/qt/TagMimeData.h"
#include "ui/theme/Theme.h"
#include "ui/controls/TextFieldGeometry.h"
#include "ui/controls/qt/ColorButton.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/theme/qt/ImageResourceCache.h"
#include "ui/theme/qt/KitFonts.h"
#include "ui/base/qt/QtConversions.h"
#include "ui/theme/qt/Skinnable.h"
#include "ui/controls/qt/TextField.h"
#include "ui/controls/qt/TokenAttachmentCell.h"

#include <QAbstractTextDocumentLayout>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

// The placeholder is drawn here, not by QTextEdit: see paintEvent.
#include <QtWidgets/private/qtextedit_p.h>

#include <cmath>
#include <utility>

namespace glyphora {

namespace {

constexpr int fieldHeight = 22;
const QChar objectCharacter = QChar::ObjectReplacementCharacter;

TokenStyle tokenStyle(const Tag& tag)
{
    const Theme& theme = Theme::current();
    TokenStyle style;
    style.fillColor = tag.kind() == Tag::Kind::inverse ? theme.Secondary : theme.Primary;
    style.textColor = theme.Base;
    return style;
}

// QTextEdit's own placeholder, and whether text is being composed (the
// placeholder then gives way). Its private part has no type information
// outside Qt, so the sanitizers' check of a cast's dynamic type is left out.
__attribute__((no_sanitize("vptr"))) QString& placeholderOf(QTextEdit& edit)
{
    return static_cast<QTextEditPrivate*>(QObjectPrivate::get(&edit))->placeholderText;
}

__attribute__((no_sanitize("vptr"))) bool isPreediting(QTextEdit& edit)
{
    return static_cast<QTextEditPrivate*>(QObjectPrivate::get(&edit))->control->isPreediting();
}

} // namespace

TagTokenRenderer::TagTokenRenderer(TokenSearchField& field) : field_(field) {}

QSizeF TagTokenRenderer::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    const auto found = field_.tags_.find(format.intProperty(TokenSearchField::tokenKeyProperty));
    if (found == field_.tags_.end())
        return {};
    return TokenAttachmentCell::cellSize(TokenSearchField::tokenTitle(found->second), field_.font());
}

void TagTokenRenderer::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int position,
                                  const QTextFormat& format)
{
    const auto found = field_.tags_.find(format.intProperty(TokenSearchField::tokenKeyProperty));
    if (found == field_.tags_.end())
        return;
    TokenAttachmentCell cell;
    cell.style = tokenStyle(found->second);
    cell.draw(*painter, rect, TokenSearchField::tokenTitle(found->second), field_.font(),
              field_.isTokenSelected(position));
}

TokenSearchField::TokenSearchField(QWidget* parent) : QTextEdit(parent), renderer_(*this)
{
    installTokenFieldAccessibility();
    setFont(kitFont(13));
    setAcceptRichText(false);
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(fieldHeight);
    document()->setDocumentMargin(0);
    document()->documentLayout()->registerHandler(tokenObjectType, &renderer_);
    // The field paints its own rounded background; the text area is clear.
    viewport()->setAutoFillBackground(false);
    dragSourceReader = [](const QDropEvent& event) -> const QObject* { return event.source(); };

    clearButton_ = makeFieldClearButton(this);
    connect(clearButton_, &QAbstractButton::clicked, this, [this] { clearField(); });

    connect(this, &QTextEdit::textChanged, this, [this] { followText(); });
    // Text typed after a token must not take the token's format. With a
    // selection, setting the format would rewrite the selected tokens.
    connect(this, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& format) {
        if (format.objectType() == tokenObjectType && !textCursor().hasSelection())
            setCurrentCharFormat(QTextCharFormat());
    });
    updateAppearance();
    layoutChildren();
}

TokenSearchField::~TokenSearchField()
{
    document()->documentLayout()->unregisterHandler(tokenObjectType, &renderer_);
}

QString TokenSearchField::tokenTitle(const Tag& tag) { return QStringLiteral("#") + toQString(tag.displayName()); }

std::vector<TokenSearchField::Part> TokenSearchField::content() const
{
    std::vector<Part> parts;
    std::string text;
    auto flush = [&] {
        if (!text.empty())
            parts.emplace_back(std::move(text));
        text.clear();
    };
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block != document()->begin())
            text += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.objectType() == tokenObjectType) {
                const auto found = tags_.find(format.intProperty(tokenKeyProperty));
                if (found == tags_.end())
                    continue;
                flush();
                // Two tokens of one tag side by side share a fragment.
                for (int i = 0; i < fragment.length(); ++i)
                    parts.emplace_back(found->second);
            } else {
                QString run = fragment.text();
                run.remove(objectCharacter);
                text += toUtf8(run);
            }
        }
    }
    flush();
    return parts;
}

std::u32string TokenSearchField::textBeforeCaret() const
{
    const QString before = toPlainText().left(textCursor().position());
    const QList<uint> scalars = before.toUcs4();
    return {scalars.begin(), scalars.end()};
}

std::optional<Tag> TokenSearchField::tokenAt(int position) const
{
    if (position < 0 || position >= document()->characterCount() - 1)
        return std::nullopt;
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    if (format.objectType() != tokenObjectType || document()->characterAt(position) != objectCharacter)
        return std::nullopt;
    const auto found = tags_.find(format.intProperty(tokenKeyProperty));
    return found == tags_.end() ? std::nullopt : std::optional<Tag>(found->second);
}

std::vector<int> TokenSearchField::tokenPositions() const
{
    std::vector<int> positions;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().objectType() != tokenObjectType ||
                !tags_.contains(fragment.charFormat().intProperty(tokenKeyProperty)))
                continue;
            for (int i = 0; i < fragment.length(); ++i)
                positions.push_back(fragment.position() + i);
        }
    return positions;
}

void TokenSearchField::insertToken(const Tag& tag, std::optional<int> from)
{
    QTextCursor cursor = textCursor();
    if (from)
        cursor.setPosition(std::clamp(*from, 0, cursor.position()), QTextCursor::KeepAnchor);
    const int key = nextKey_++;
    tags_.emplace(key, tag);
    QTextCharFormat format;
    format.setObjectType(tokenObjectType);
    format.setProperty(tokenKeyProperty, key);
    format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    cursor.insertText(QString(objectCharacter), format);
    setTextCursor(cursor);
    setCurrentCharFormat(QTextCharFormat());
}

bool TokenSearchField::isTokenSelected(int position) const
{
    const QTextCursor cursor = textCursor();
    return cursor.hasSelection() && position >= cursor.selectionStart() && position < cursor.selectionEnd();
}

void TokenSearchField::clearField()
{
    clear();
    tags_.clear();
    setCurrentCharFormat(QTextCharFormat());
    if (onClearAction)
        onClearAction();
}

QColor TokenSearchField::currentBorderColor() const
{
    if (dragBorder_)
        return *dragBorder_;
    return toQColor(hasFocus() ? Theme::current().Primary : Theme::current().Interface);
}

void TokenSearchField::setFiltering(bool filtering)
{
    if (filtering == filtering_)
        return;
    filtering_ = filtering;
    updateAppearance();
}

void TokenSearchField::updateAppearance()
{
    const Theme& theme = Theme::current();
    const bool enabled = isEnabled();
    // The icon: filled in Primary while filtering, else plain in Action.
    const bool active = filtering_ && enabled;
    const std::optional<ImageResource>& resource = active && iconActive ? iconActive : iconNormal;
    if (resource)
        icon_ = ImageResourceCache::shared().image(*resource, toQColor(active ? theme.Primary : theme.Action));
    else
        icon_.reset();
    QPalette palette = this->palette();
    QColor text = toQColor(theme.Action);
    text.setAlphaF(text.alphaF() * (enabled ? 1.0 : 0.5));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, toQColor(enabled ? theme.TextFieldPlaceholder : theme.ActionDisabled));
    QColor background = toQColor(theme.TextFieldBackground);
    background.setAlphaF(background.alphaF() * (enabled ? 1.0 : 0.5));
    palette.setColor(QPalette::Base, background);
    setPalette(palette);
    if (clearButton_) {
        clearButton_->setEnabled(enabled);
        clearButton_->update();
    }
    layoutChildren();
    viewport()->update();
    update();
}

QRect TokenSearchField::iconFrame() const
{
    if (!icon_)
        return {};
    const QSizeF size = icon_->deviceIndependentSize();
    const Rect frame = textFieldIconFrame({double(width()), double(height())}, {size.width(), size.height()},
                                          iconPadding, layoutDirection() == Qt::LeftToRight);
    return QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect();
}

QSize TokenSearchField::sizeHint() const { return {preferredWidth_, fieldHeight}; }

void TokenSearchField::setPreferredWidth(int width)
{
    if (width == preferredWidth_)
        return;
    preferredWidth_ = width;
    updateGeometry();
}
QSize TokenSearchField::minimumSizeHint() const { return {60, fieldHeight}; }

void TokenSearchField::followText()
{
    if (clearButton_)
        clearButton_->setVisible(!document()->isEmpty());
    layoutChildren();
    verticalScrollBar()->setValue(0);
}

void TokenSearchField::layoutChildren()
{
    const bool buttonShown = clearButton_ && !clearButton_->isHidden();
    const double buttonWidth = clearButton_ ? clearButton_->sizeHint().width() : 0;
    const bool startsOnLeft = layoutDirection() == Qt::LeftToRight;
    TextFieldInsets insets{textPadding, buttonShown ? buttonWidth : textPadding, verticalTextOffset};
    if (icon_)
        insets.leading = textFieldIconInset(iconPadding, icon_->deviceIndependentSize().width());
    // The line, tokens included, starts the offset below where a line of the
    // field's own height would be centred; a taller line moves up as far as
    // it must to stay inside. It never scrolls vertically.
    const int lineHeight = static_cast<int>(std::ceil(document()->documentLayout()->documentSize().height()));
    const Rect text = textFieldTextRect({double(width()), double(height())}, fieldHeight, insets, startsOnLeft);
    const int top = std::max(0, std::min(static_cast<int>(text.origin.y), height() - lineHeight));
    const int bottom = std::max(0, height() - top - lineHeight);
    setViewportMargins(static_cast<int>(startsOnLeft ? insets.leading : insets.trailing), top,
                       static_cast<int>(startsOnLeft ? insets.trailing : insets.leading), bottom);
    if (clearButton_) {
        const Rect frame = textFieldClearButtonFrame({double(width()), double(height())}, buttonWidth, startsOnLeft);
        clearButton_->setGeometry(QRectF(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height).toRect());
    }
}

void TokenSearchField::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    layoutChildren();
}

void TokenSearchField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    update();
}

void TokenSearchField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    update();
}

void TokenSearchField::paintEvent(QPaintEvent* event)
{
    // QTextEdit lays its placeholder out anew at every paint, and the field
    // paints at every frame of its slide as it takes or loses the focus: the
    // placeholder is drawn here, as QTextEdit draws it, from a layout kept
    // while its text, font and wrap stay.
    QString& own = placeholderOf(*this);
    const QString placeholder = std::exchange(own, QString());
    QTextEdit::paintEvent(event);
    own = placeholder;
    if (placeholder.isEmpty() || !document()->isEmpty() || isPreediting(*this))
        return;
    const int margin = int(document()->documentMargin());
    const QRect frame = viewport()->rect().adjusted(margin, margin, -margin, -margin);
    QPainter painter(viewport());
    // Wrapped at the frame's width only when one line does not fit.
    if (placeholder_.text() != placeholder || placeholderFont_ != painter.font()) {
        placeholder_ = QStaticText(placeholder);
        placeholder_.setTextFormat(Qt::PlainText);
        placeholderFont_ = painter.font();
        placeholderLineWidth_ = QFontMetrics(placeholderFont_).horizontalAdvance(placeholder);
        placeholderWidth_ = -1;
    }
    const int width = placeholderLineWidth_ <= frame.width() ? 0 : frame.width();
    if (width != placeholderWidth_) {
        placeholder_.setTextWidth(width > 0 ? width : -1);
        placeholderWidth_ = width;
    }
    painter.setPen(palette().placeholderText().color());
    painter.setClipRect(frame);
    painter.drawStaticText(frame.topLeft(), placeholder_);
}

bool TokenSearchField::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        paintFieldFrame(*this, currentBorderColor());
        if (icon_) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setOpacity(iconOpacity());
            painter.drawImage(iconFrame(), *icon_);
        }
        return true;
    }
    case QEvent::EnabledChange:
        updateAppearance();
        break;
    case QEvent::LayoutDirectionChange:
        layoutChildren();
        break;
    case QEvent::KeyPress: {
        // Tab is first a command of the field (it completes a tag); one the
        // field does not take moves the focus, as Tab does everywhere, and
        // never enters the text.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            key->accept();
            keyPressEvent(key);
            if (!key->isAccepted() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                QWidget::focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
                // Taken here: a key left unaccepted would go on to the parents and move the focus again.
                key->accept();
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    if (isThemeChange(event))
        updateAppearance();
    return QTextEdit::event(event);
}

void TokenSearchField::keyPressEvent(QKeyEvent* event)
{
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    std::optional<Command> command;
    switch (event->key()) {
    case Qt::Key_Up:
        command = Command::moveUp;
        break;
    case Qt::Key_Down:
        command = Command::moveDown;
        break;
    case Qt::Key_Escape:
        command = Command::cancel;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        command = alt ? Command::altTab : Command::tab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        command = alt ? Command::altNewline : Command::newline;
        break;
    default:
        break;
    }
    if (!command) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    if (onCommand && onCommand(*command)) {
        event->accept();
        return;
    }
    // One line: Return, Tab and Escape never enter the text.
    if (*command == Command::moveUp || *command == Command::moveDown)
        QTextEdit::keyPressEvent(event);
    else
        event->ignore();
}

std::optional<int> TokenSearchField::tokenPositionAt(QPointF point) const
{
    // The layout's own hit test lands between characters and misjudges wide
    // inline objects; the caret rectangles on either side of each token give
    // its extent exactly.
    const QString text = toPlainText();
    for (int position = 0; position < text.size(); ++position) {
        if (text[position] != objectCharacter || !tokenAt(position))
            continue;
        QTextCursor at(document());
        at.setPosition(position);
        const QRect before = cursorRect(at);
        at.setPosition(position + 1);
        const QRect after = cursorRect(at);
        const double left = std::min(before.left(), after.left());
        const double right = std::max(before.left(), after.left());
        if (point.x() >= left && point.x() < right && point.y() >= before.top() && point.y() <= before.bottom())
            return position;
    }
    return std::nullopt;
}

bool TokenSearchField::selectTokenAt(QPointF point)
{
    const auto position = tokenPositionAt(point);
    if (!position)
        return false;
    setFocus(Qt::MouseFocusReason);
    QTextCursor selection(document());
    selection.setPosition(*position);
    selection.setPosition(*position + 1, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    viewport()->update();
    return true;
}

void TokenSearchField::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selectTokenAt(event->position())) {
        event->accept();
        return;
    }
    QTextEdit::mousePressEvent(event);
    viewport()->update();
}

void TokenSearchField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && selectTokenAt(event->position())) {
        event->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(event);
}

void TokenSearchField::mouseMoveEvent(QMouseEvent* event)
{
    QTextEdit::mouseMoveEvent(event);
    // A drag selection repaints the tokens it takes in or leaves.
    if (event->buttons())
        viewport()->update();
}

bool TokenSearchField::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void TokenSearchField::insertFromMimeData(const QMimeData* source)
{
    // Plain text only: newlines become spaces, and an object character of a
    // token copied elsewhere stands for nothing here.
    QString text = source && source->hasText() ? toQString(singleLinePaste(toUtf8(source->text()))) : QString();
    text.remove(objectCharacter);
    QTextCursor cursor = textCursor();
    cursor.insertText(text, QTextCharFormat());
    setTextCursor(cursor);
}

QMimeData* TokenSearchField::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    QString text = textCursor().selectedText();
    text.remove(objectCharacter);
    data->setText(text);
    return data;
}

bool TokenSearchField::isTagDrag(const QDropEvent& event) const
{
    return event.mimeData() && event.mimeData()->hasFormat(tagMimeType);
}

void TokenSearchField::showDragBorder(Qt::KeyboardModifiers modifiers)
{
    const Theme& theme = Theme::current();
    dragBorder_ = toQColor(modifiers.testFlag(Qt::AltModifier) ? theme.Secondary : theme.Primary);
    update();
}

void TokenSearchField::dragEnterEvent(QDragEnterEvent* event)
{
    showDragBorder(event->modifiers());
    if (isTagDrag(*event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTextEdit::dragEnterEvent(event);
}

void TokenSearchField::dragMoveEvent(QDragMoveEvent* event)
{
    showDragBorder(event->modifiers());
    if (isTagDrag(*event)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    QTextEdit::dragMoveEvent(event);
}

void TokenSearchField::dragLeaveEvent(QDragLeaveEvent* event)
{
    dragBorder_.reset();
    update();
    QTextEdit::dragLeaveEvent(event);
}

void TokenSearchField::dropEvent(QDropEvent* event)
{
    dragBorder_.reset();
    update();
    if (!isTagDrag(*event)) {
        QTextEdit::dropEvent(event);
        return;
    }
    // Tag names steer what the search asks the store: only this process's own
    // drags may bring them.
    const bool fromThisProcess = dragSourceReader && dragSourceReader(*event) != nullptr;
    const bool taken = fromThisProcess && onDropTags &&
                       onDropTags(tagNames(event->mimeData()), event->modifiers().testFlag(Qt::AltModifier));
    if (taken) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

} // namespace glyphora
