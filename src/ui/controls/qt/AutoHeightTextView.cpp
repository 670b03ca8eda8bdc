#include "ui/controls/qt/AutoHeightTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QResizeEvent>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace glyphora {

namespace {

qsizetype codePoints(const QString& text) { return static_cast<qsizetype>(text.toUcs4().size()); }

// The first `count` code points of the text: a surrogate pair stays whole.
QString firstCodePoints(const QString& text, qsizetype count)
{
    qsizetype end = 0;
    for (; count > 0 && end < text.size(); --count)
        end += text[end].isHighSurrogate() && end + 1 < text.size() && text[end + 1].isLowSurrogate() ? 2 : 1;
    return text.left(end);
}

} // namespace

AutoHeightTextView::AutoHeightTextView(QWidget* parent) : QTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { updateGeometry(); });
}

double AutoHeightTextView::contentHeight() const
{
    return document()->size().height();
}

QSize AutoHeightTextView::sizeHint() const
{
    const QMargins margins = contentsMargins() + viewportMargins();
    const int height = static_cast<int>(std::ceil(contentHeight())) + margins.top() + margins.bottom();
    return {QTextEdit::sizeHint().width(), height};
}

QSize AutoHeightTextView::minimumSizeHint() const
{
    return {QTextEdit::minimumSizeHint().width(), sizeHint().height()};
}

void AutoHeightTextView::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    if (event->size().width() != laidOutWidth_) {
        laidOutWidth_ = event->size().width();
        updateGeometry();
    }
}

std::optional<qsizetype> AutoHeightTextView::room() const
{
    if (maxCodePoints_ == 0)
        return std::nullopt;
    const auto bound = static_cast<qsizetype>(maxCodePoints_);
    const QString selected = textCursor().selectedText();
    // A code point takes one or two UTF-16 units: the count of units is enough while it is far below.
    const qsizetype units = document()->characterCount() - 1 - selected.size();
    if (units <= bound / 2)
        return bound - units;
    return std::max<qsizetype>(0, bound - (codePoints(toPlainText()) - codePoints(selected)));
}

void AutoHeightTextView::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool inserts = !typed.isEmpty() && (typed[0].isPrint() || typed[0] == '\r' || typed[0] == '\t') &&
                         !(event->modifiers() & Qt::ControlModifier);
    if (inserts) {
        if (auto left = room(); left && codePoints(typed) > *left) {
            event->accept(); // the text is full: the key adds nothing
            return;
        }
    }
    QTextEdit::keyPressEvent(event);
}

void AutoHeightTextView::inputMethodEvent(QInputMethodEvent* event)
{
    auto left = room();
    if (!left || codePoints(event->commitString()) <= *left) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent kept(event->preeditString(), event->attributes());
    kept.setCommitString(firstCodePoints(event->commitString(), *left), event->replacementStart(),
                         event->replacementLength());
    QTextEdit::inputMethodEvent(&kept);
}

void AutoHeightTextView::insertFromMimeData(const QMimeData* source)
{
    auto left = room();
    if (!left || !source || acceptRichText() || codePoints(source->text()) <= *left) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    textCursor().insertText(firstCodePoints(source->text(), *left));
    ensureCursorVisible();
}

} // namespace glyphora
