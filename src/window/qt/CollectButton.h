#pragma once
// The Quick Collection button of a font table row: a borderless button that
// shows its state, active while the row's fonts are collected, in the
// current theme's colours.
//
// Main thread only.

#include <QImage>

#include <functional>

class QWidget;

namespace glyphora {

class ColorButton;

// Configures `reusing` when it is a ColorButton (re-skinned for the theme;
// its image and action stay), else makes a new button with the image (a
// template tinted in the button's colour) that calls onCollect when clicked.
ColorButton* makeCollectButton(bool isCollected, QWidget* reusing, const QImage& image,
                               std::function<void()> onCollect, QWidget* parent = nullptr);

} // namespace glyphora
