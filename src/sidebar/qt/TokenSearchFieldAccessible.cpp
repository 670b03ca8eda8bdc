#include "sidebar/qt/TokenSearchFieldAccessible.h"

#include "sidebar/qt/TokenSearchField.h"

#include <QAccessible>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QWindow>

#include <algorithm>

namespace glyphora {

namespace {

QAccessibleInterface* tokenFieldAccessibleFactory(const QString&, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (auto* field = dynamic_cast<TokenSearchField*>(static_cast<QWidget*>(object)))
        return new TokenSearchFieldAccessible(field);
    return nullptr;
}

// The rectangle of the text from `start` to `end` on the screen.
QRect textRect(const TokenSearchField& field, int start, int end)
{
    QTextCursor cursor(field.document());
    cursor.setPosition(start);
    QRect rect = field.cursorRect(cursor);
    cursor.setPosition(end);
    rect = rect.united(field.cursorRect(cursor));
    return QRect(field.viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

} // namespace

void installTokenFieldAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(tokenFieldAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// --- The field

TokenSearchFieldAccessible::TokenSearchFieldAccessible(TokenSearchField* field)
    : QAccessibleWidget(field, QAccessible::EditableText)
{
}

TokenSearchFieldAccessible::~TokenSearchFieldAccessible()
{
    for (const QAccessible::Id id : tokens_)
        QAccessible::deleteAccessibleInterface(id);
}

TokenSearchField* TokenSearchFieldAccessible::field() const { return static_cast<TokenSearchField*>(widget()); }

void* TokenSearchFieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TokenSearchFieldAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.focusable = true;
    state.readOnly = field()->isReadOnly();
    state.editable = !state.readOnly;
    state.selectableText = true;
    return state;
}

QString TokenSearchFieldAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Value)
        return QAccessibleWidget::text(t);
    // The value reads as the field shows it: each token by its title.
    QString value;
    for (const TokenSearchField::Part& part : field()->content()) {
        if (const auto* typed = std::get_if<std::string>(&part))
            value += QString::fromStdString(*typed);
        else
            value += TokenSearchField::tokenTitle(std::get<Tag>(part));
    }
    return value;
}

int TokenSearchFieldAccessible::childCount() const
{
    return static_cast<int>(field()->tokenPositions().size()) + QAccessibleWidget::childCount();
}

QAccessibleInterface* TokenSearchFieldAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    const int tokens = static_cast<int>(field()->tokenPositions().size());
    return index < tokens ? token(index) : QAccessibleWidget::child(index - tokens);
}

int TokenSearchFieldAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    if (!child)
        return -1;
    const int tokens = static_cast<int>(field()->tokenPositions().size());
    if (!child->object()) {
        const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child));
        const auto found = std::find(tokens_.begin(), tokens_.end(), id);
        const int ordinal = found == tokens_.end() ? -1 : static_cast<int>(found - tokens_.begin());
        return ordinal < tokens ? ordinal : -1;
    }
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : tokens + index;
}

QAccessibleInterface* TokenSearchFieldAccessible::childAt(int x, int y) const
{
    const std::vector<int> positions = field()->tokenPositions();
    for (std::size_t ordinal = 0; ordinal < positions.size(); ++ordinal)
        if (textRect(*field(), positions[ordinal], positions[ordinal] + 1).contains(x, y))
            return token(static_cast<int>(ordinal));
    return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface* TokenSearchFieldAccessible::token(int ordinal) const
{
    while (static_cast<int>(tokens_.size()) <= ordinal)
        tokens_.push_back(QAccessible::registerAccessibleInterface(
            new TokenAccessible(field(), static_cast<int>(tokens_.size()))));
    return QAccessible::accessibleInterface(tokens_[static_cast<std::size_t>(ordinal)]);
}

void TokenSearchFieldAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = field()->textCursor();
    if (selectionIndex != 0 || !cursor.hasSelection())
        return;
    *startOffset = cursor.selectionStart();
    *endOffset = cursor.selectionEnd();
}

int TokenSearchFieldAccessible::selectionCount() const { return field()->textCursor().hasSelection() ? 1 : 0; }

void TokenSearchFieldAccessible::addSelection(int startOffset, int endOffset)
{
    // The field holds one selection: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TokenSearchFieldAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = field()->textCursor();
    cursor.clearSelection();
    field()->setTextCursor(cursor);
}

void TokenSearchFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int last = characterCount();
    QTextCursor cursor = field()->textCursor();
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    field()->setTextCursor(cursor);
}

int TokenSearchFieldAccessible::cursorPosition() const { return field()->textCursor().position(); }

void TokenSearchFieldAccessible::setCursorPosition(int position)
{
    QTextCursor cursor = field()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    field()->setTextCursor(cursor);
}

QString TokenSearchFieldAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return field()->toPlainText().mid(startOffset, endOffset - startOffset);
}

int TokenSearchFieldAccessible::characterCount() const { return field()->document()->characterCount() - 1; }

QRect TokenSearchFieldAccessible::characterRect(int offset) const
{
    if (offset < 0 || offset >= characterCount())
        return {};
    return textRect(*field(), offset, offset + 1);
}

int TokenSearchFieldAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = field()->viewport()->mapFromGlobal(point);
    if (!field()->viewport()->rect().contains(local))
        return -1;
    return field()->cursorForPosition(local).position();
}

void TokenSearchFieldAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    // One line that scrolls sideways: the text's start comes into view, then its end if it fits.
    const int last = characterCount();
    QTextCursor cursor(field()->document());
    cursor.setPosition(std::clamp(startIndex, 0, last));
    const QRect start = field()->cursorRect(cursor);
    cursor.setPosition(std::clamp(endIndex, 0, last));
    const QRect end = field()->cursorRect(cursor);
    QScrollBar* bar = field()->horizontalScrollBar();
    const int width = field()->viewport()->width();
    int shift = end.right() > width ? end.right() - width : 0;
    shift = std::min(shift, start.left());
    if (start.left() < 0)
        shift = start.left();
    bar->setValue(bar->value() + shift);
}

QString TokenSearchFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Plain text only: the whole text is one run without attributes of its own.
    *startOffset = offset < 0 ? -1 : 0;
    *endOffset = offset < 0 ? -1 : characterCount();
    return {};
}

void TokenSearchFieldAccessible::deleteText(int startOffset, int endOffset) { replaceText(startOffset, endOffset, {}); }

void TokenSearchFieldAccessible::insertText(int offset, const QString& text) { replaceText(offset, offset, text); }

void TokenSearchFieldAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    if (field()->isReadOnly())
        return;
    const int last = characterCount();
    QTextCursor cursor(field()->document());
    cursor.setPosition(std::clamp(startOffset, 0, last));
    cursor.setPosition(std::clamp(endOffset, 0, last), QTextCursor::KeepAnchor);
    // As a paste would: one line of plain text.
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    cursor.insertText(line, QTextCharFormat());
}

// --- A token

TokenAccessible::TokenAccessible(TokenSearchField* field, int ordinal) : field_(field), ordinal_(ordinal) {}

std::optional<int> TokenAccessible::position() const
{
    if (!field_)
        return std::nullopt;
    const std::vector<int> positions = field_->tokenPositions();
    if (ordinal_ >= static_cast<int>(positions.size()))
        return std::nullopt;
    return positions[static_cast<std::size_t>(ordinal_)];
}

bool TokenAccessible::isValid() const { return position().has_value(); }

QWindow* TokenAccessible::window() const
{
    return field_ && field_->window() ? field_->window()->windowHandle() : nullptr;
}

QAccessibleInterface* TokenAccessible::parent() const
{
    return field_ ? QAccessible::queryAccessibleInterface(field_.data()) : nullptr;
}

QString TokenAccessible::text(QAccessible::Text t) const
{
    const std::optional<int> at = position();
    if (!at || t != QAccessible::Name)
        return {};
    const std::optional<Tag> tag = field_->tokenAt(*at);
    return tag ? TokenSearchField::tokenTitle(*tag) : QString();
}

QRect TokenAccessible::rect() const
{
    const std::optional<int> at = position();
    return at ? textRect(*field_, *at, *at + 1) : QRect();
}

QAccessible::State TokenAccessible::state() const
{
    QAccessible::State state;
    const std::optional<int> at = position();
    if (!at) {
        state.invisible = true;
        return state;
    }
    state.selectable = true;
    state.selected = field_->isTokenSelected(*at);
    state.invisible = !field_->isVisible();
    return state;
}

} // namespace glyphora
