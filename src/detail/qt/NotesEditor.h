#pragma once
// One notes editor of the Info tab: a header above a plain-text editor that
// grows with its text, with the placeholder "Add notes..." while it is empty
// and an undo history of its own (its document's, never the window's). The
// editor is either committed (its text is the one last loaded or stored) or
// dirty; ending the editing (focus leaves) or storeNotes() hands a dirty text
// to the owner. Notes that arrive from the store replace the text only when
// the user has no uncommitted edits. Web and mail addresses in the text show
// as links; a click on one opens it when it is http, https or mailto.
// Typing or pasting stops at the most notes the library keeps
// (textbounds::notes), where the user sees it: the store would otherwise cut
// the rest away unseen. Main thread only.

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QTextEdit;
class QUrl;

namespace glyphora {

struct Theme;
class NotesLinkHighlighter;

class NotesEditorController : public QWidget {
    Q_OBJECT
public:
    NotesEditorController(const QString& notes, const QString& header,
                          std::function<void(const QString&)> onStoreNotes, QWidget* parent = nullptr);

    QTextEdit* editor() const { return editor_; }
    QLabel* header() const { return header_; }
    const QString& committedNotes() const { return committedNotes_; }
    QString text() const;
    bool isPlaceholderShown() const;

    void setEdgeInsets(int top, int side, int bottom);
    void setNotes(const QString& notes);
    void storeNotes();
    void applyTheme(const Theme& theme);
    // The link text over the character at this point of the editor's
    // viewport, if any.
    std::optional<QString> linkAt(const QPoint& viewportPoint) const;

    // Opens a link's address; the desktop's handler by default.
    std::function<void(const QUrl&)> openLink;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> onStoreNotes_;
    QLabel* header_;
    QTextEdit* editor_;
    NotesLinkHighlighter* links_;
    QString committedNotes_;
    QPoint pressedAt_;
};

} // namespace glyphora
