#pragma once
// A label and an image view whose vibrancy can be switched per instance (the
// tag cells use them). This desktop has no vibrancy: the views draw in plain
// theme colours and only keep the switch, so that callers read back what they
// set; unset, they answer as the desktop does, with no vibrancy.

#include <QLabel>

#include <optional>

namespace glyphora {

class VibrantTextField : public QLabel {
    Q_OBJECT
public:
    explicit VibrantTextField(QWidget* parent = nullptr);
    std::optional<bool> shouldAllowVibrancy;
    bool allowsVibrancy() const { return shouldAllowVibrancy.value_or(false); }
};

class VibrantImageView : public QLabel {
    Q_OBJECT
public:
    explicit VibrantImageView(QWidget* parent = nullptr);
    std::optional<bool> shouldAllowVibrancy;
    bool allowsVibrancy() const { return shouldAllowVibrancy.value_or(false); }
};

} // namespace glyphora
