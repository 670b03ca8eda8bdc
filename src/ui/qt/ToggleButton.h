#pragma once
// A pill that holds a button and, while it is on, a close button at its
// trailing end. The close button runs closeAction and switches the toggle
// off: the close button fades out (at once under reduced motion) and
// toggleStateChanged runs, once per switch-off.
//
// Main thread only.

#include "ui/ColorButtonRules.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPropertyAnimation;

namespace glyphora {

class ColorButton;

class ToggleButton : public QWidget {
public:
    explicit ToggleButton(QWidget* parent = nullptr);

    std::function<void()> closeAction;
    // Runs when the toggle is switched off.
    std::function<void()> toggleStateChanged;

    ColorButton& button() const { return *button_; }
    ColorButton& closeButton() const { return *closeButton_; }
    bool isOn() const { return on_; }

    // Shows the close button at the trailing end, the button ending before it.
    void setOn();
    // Sets the button's status and switches the toggle off; nothing more when it is off already.
    void setOff(ButtonStatus status);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void close();
    void layoutButtons();

    ColorButton* button_;
    ColorButton* closeButton_;
    QPointer<QPropertyAnimation> fade_;
    bool on_ = false;
};

} // namespace glyphora
