#include "app/qt/EmptyPasteGuard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace glyphora {

namespace {

bool isTextEditor(QObject* watched)
{
    if (qobject_cast<QPlainTextEdit*>(watched) || qobject_cast<QTextEdit*>(watched))
        return true;
    // Mouse events go to the editor's viewport.
    QObject* parent = watched ? watched->parent() : nullptr;
    return parent && (qobject_cast<QPlainTextEdit*>(parent) || qobject_cast<QTextEdit*>(parent));
}

bool clipboardIsEmpty(QClipboard::Mode mode)
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    return !data || data->formats().isEmpty();
}

} // namespace

bool EmptyPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
        return isTextEditor(watched) && clipboardIsEmpty(QClipboard::Clipboard);
    if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection())
        return isTextEditor(watched) && clipboardIsEmpty(QClipboard::Selection);
    return QObject::eventFilter(watched, event);
}

} // namespace glyphora
