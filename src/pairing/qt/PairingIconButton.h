#pragma once

#include "pairing/qt/ThemeWrapper.h"

#include <QAbstractButton>


namespace glyphora {

// One of the bar's icon buttons: a single-colour glyph in the theme's
// Action colour, ActionPressed while pressed and ActionDisabled when off.
class PairingIconButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { remove, back, forward, newWindow };
    PairingIconButton(Glyph glyph, ThemeWrapper& theme, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {24, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    ThemeWrapper& theme_;
};

} // namespace glyphora
