#include "detail/qt/NotesEditor.h"

#include "foundation/Logger.h"
#include "ui/Theme.h"
#include "ui/qt/ColorResolution.h"
#include "ui/qt/UiText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace glyphora {

NotesEditorController::NotesEditorController(const QString& notes, const QString& header,
                                             std::function<void(const QString&)> onStoreNotes, QWidget* parent)
    : QWidget(parent), onStoreNotes_(std::move(onStoreNotes)), header_(new QLabel(this)), editor_(new QTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    header_->setTextFormat(Qt::PlainText);
    QFont headerFont = QApplication::font();
    headerFont.setPointSize(12);
    headerFont.setWeight(QFont::Medium);
    header_->setFont(headerFont);
    header_->setText(header);
    layout->addWidget(header_);

    QFont editorFont = QApplication::font();
    editorFont.setPointSize(13);
    editor_->setFont(editorFont);
    editor_->setAcceptRichText(false);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setLineWrapMode(QTextEdit::WidgetWidth);
    editor_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    editor_->setPlaceholderText(uiText("info.notes.add", "Add notes...",
                                       "Placeholder string for adding notes to a font in detail info tab"));
    editor_->document()->setDocumentMargin(2);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setStyleSheet("QTextEdit { background: transparent; }");
    editor_->installEventFilter(this);
    editor_->setPlainText(notes);
    // Loading the stored text is not an edit the user can undo.
    editor_->document()->clearUndoRedoStacks();
    committedNotes_ = notes;
    layout->addWidget(editor_);
    connect(editor_->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] { fitHeight(); });
    applyTheme(Theme::current());
    fitHeight();
}

QString NotesEditorController::text() const
{
    return editor_->toPlainText();
}

bool NotesEditorController::isPlaceholderShown() const
{
    return editor_->document()->isEmpty();
}

void NotesEditorController::setEdgeInsets(int top, int side, int bottom)
{
    layout()->setContentsMargins(side, top, side, bottom);
}

void NotesEditorController::fitHeight()
{
    const int height = int(std::ceil(editor_->document()->size().height())) + 2;
    editor_->setFixedHeight(std::max(height, editor_->fontMetrics().lineSpacing() + 6));
}

void NotesEditorController::setNotes(const QString& notes)
{
    if (text() != committedNotes_) {
        // Uncommitted edits stay; they are stored when editing ends.
        committedNotes_ = notes;
        return;
    }
    if (text() != notes) {
        // Through the editor's own change path, so it can be undone like a
        // typed change.
        QTextCursor cursor(editor_->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(notes);
    }
    committedNotes_ = notes;
}

void NotesEditorController::storeNotes()
{
    const QString current = text();
    if (current == committedNotes_)
        return;
    Logger::info({"Update notes", std::to_string(current.size())});
    if (onStoreNotes_)
        onStoreNotes_(current);
    committedNotes_ = current;
}

void NotesEditorController::applyTheme(const Theme& theme)
{
    QPalette palette = editor_->palette();
    palette.setColor(QPalette::Text, toQColor(theme.Action));
    palette.setColor(QPalette::PlaceholderText, toQColor(theme.TextFieldPlaceholder));
    palette.setColor(QPalette::Link, toQColor(theme.Primary));
    editor_->setPalette(palette);
    QPalette headerPalette = header_->palette();
    headerPalette.setColor(QPalette::WindowText, toQColor(theme.Label));
    header_->setPalette(headerPalette);
}

bool NotesEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_ && event->type() == QEvent::FocusOut) {
        storeNotes();
        QTextCursor cursor = editor_->textCursor();
        cursor.setPosition(0);
        editor_->setTextCursor(cursor);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
