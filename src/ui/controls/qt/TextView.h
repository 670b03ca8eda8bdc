#pragma once
// The multi-line text editor of the kit: plain text, a placeholder in the
// theme's placeholder colour shown while it is empty, and callbacks when it
// gains and loses the focus.
// Main thread only.

#include <QPlainTextEdit>

#include <functional>

namespace glyphora {

class TextView : public QPlainTextEdit {
public:
    explicit TextView(QWidget* parent = nullptr);

    std::function<void()> onBecomeFirstResponder;
    std::function<void()> onResignFirstResponder;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyPlaceholderColor();
};

} // namespace glyphora
