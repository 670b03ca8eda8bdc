#pragma once
// A text editor whose preferred height is that of its laid-out text plus its
// margins, so that a stack of notes editors grows with their text. The height
// is asked for anew when the text changes and when the width changes (the
// text wraps anew); a resize to the same width asks nothing. With a maximum
// length, what the user types, pastes or drops stops at it, as a line
// edit's does: the part of a paste beyond it is left out, where the user sees
// it. Text set by the program is taken whole. Main thread only.

#include <QTextEdit>

#include <cstddef>
#include <optional>

namespace glyphora {

class AutoHeightTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit AutoHeightTextView(QWidget* parent = nullptr);

    // The laid-out text's height at the current width.
    double contentHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The most code points the user can make the text hold; 0, the default, for no limit.
    void setMaxCodePoints(std::size_t maxCodePoints) { maxCodePoints_ = maxCodePoints; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many more code points the text may take in place of the selection;
    // none without a limit.
    std::optional<qsizetype> room() const;

    int laidOutWidth_ = -1;
    std::size_t maxCodePoints_ = 0;
};

} // namespace glyphora
