#pragma once
// A text editor whose preferred height is that of its laid-out text plus its
// margins, so that a stack of notes editors grows with their text. The height
// is asked for anew when the text changes and when the width changes (the
// text wraps anew); a resize to the same width asks nothing. Main thread only.

#include <QTextEdit>

namespace glyphora {

class AutoHeightTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit AutoHeightTextView(QWidget* parent = nullptr);

    // The laid-out text's height at the current width.
    double contentHeight() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int laidOutWidth_ = -1;
};

} // namespace glyphora
