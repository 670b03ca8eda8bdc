#include "detail/qt/NotesEditor.h"

#include "ui/controls/qt/AutoHeightTextView.h"

#include "detail/InfoLinks.h"
#include "detail/qt/NotesLinks.h"

#include "foundation/Logger.h"
#include "foundation/TextBounds.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/base/qt/UiText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QUrl>
#include <QLabel>
#include <QTextEdit>
#include <QVBoxLayout>

namespace glyphora {

NotesEditorController::NotesEditorController(const QString& notes, const QString& header,
                                             std::function<void(const QString&)> onStoreNotes, QWidget* parent)
    : QWidget(parent), onStoreNotes_(std::move(onStoreNotes)), header_(new QLabel(this)), editor_(new AutoHeightTextView(this)),
      links_(new NotesLinkHighlighter(editor_->document()))
{
    openLink = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    header_->setTextFormat(Qt::PlainText);
    QFont headerFont = QApplication::font();
    headerFont.setPointSize(12);
    headerFont.setWeight(QFont::Medium);
    header_->setFont(headerFont);
    header_->setText(header);
    // The header names the field for screen readers.
    header_->setBuddy(editor_);
    layout->addWidget(header_);

    QFont editorFont = QApplication::font();
    editorFont.setPointSize(13);
    editor_->setFont(editorFont);
    editor_->setAcceptRichText(false);
    static_cast<AutoHeightTextView*>(editor_)->setMaxCodePoints(textbounds::notes);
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
    editor_->viewport()->installEventFilter(this);
    editor_->viewport()->setMouseTracking(true);
    editor_->setPlainText(notes);
    // Loading the stored text is not an edit the user can undo.
    editor_->document()->clearUndoRedoStacks();
    // The text as the editor holds it (a no-break space reads back as a
    // space): only the user's edits differ from it and are stored, so that
    // showing notes never rewrites them, nor cuts notes stored longer than
    // the bound that reach the editor cut.
    committedNotes_ = text();
    layout->addWidget(editor_);
    applyTheme(Theme::current());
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
    committedNotes_ = text();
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
    links_->setLinkColor(toQColor(theme.Primary));
    QPalette headerPalette = header_->palette();
    headerPalette.setColor(QPalette::WindowText, toQColor(theme.Label));
    header_->setPalette(headerPalette);
}

std::optional<QString> NotesEditorController::linkAt(const QPoint& viewportPoint) const
{
    const QPointF inDocument(viewportPoint.x() + editor_->horizontalScrollBar()->value(),
                             viewportPoint.y() + editor_->verticalScrollBar()->value());
    const int position = editor_->document()->documentLayout()->hitTest(inDocument, Qt::ExactHit);
    return links_->linkAt(position);
}

bool NotesEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == editor_->viewport()) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() == Qt::NoButton)
                editor_->viewport()->setCursor(linkAt(move->position().toPoint()) ? Qt::PointingHandCursor
                                                                                  : Qt::IBeamCursor);
            break;
        }
        case QEvent::MouseButtonPress:
            pressedAt_ = static_cast<QMouseEvent*>(event)->position().toPoint();
            break;
        case QEvent::MouseButtonRelease: {
            // A click, not the end of a selection drag, on a link opens it.
            const auto* release = static_cast<QMouseEvent*>(event);
            const QPoint at = release->position().toPoint();
            if (release->button() != Qt::LeftButton ||
                (at - pressedAt_).manhattanLength() > QApplication::startDragDistance())
                break;
            if (const auto link = linkAt(at))
                if (const auto url = openableUrl(link->toStdString()); url && openLink)
                    openLink(QUrl(QString::fromStdString(*url), QUrl::StrictMode));
            break;
        }
        default:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == editor_ && event->type() == QEvent::FocusOut) {
        storeNotes();
        QTextCursor cursor = editor_->textCursor();
        cursor.setPosition(0);
        editor_->setTextCursor(cursor);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace glyphora
