#pragma once
// A theme the pairing views watch: every setting, even of an equal theme,
// tells them to redraw. Main thread only.

#include "ui/theme/Theme.h"

#include <QObject>

namespace glyphora {

class ThemeWrapper : public QObject {
    Q_OBJECT
public:
    explicit ThemeWrapper(Theme theme, QObject* parent = nullptr) : QObject(parent), theme_(std::move(theme)) {}
    const Theme& theme() const { return theme_; }
    void setTheme(Theme theme)
    {
        theme_ = std::move(theme);
        emit changed();
    }

signals:
    void changed();

private:
    Theme theme_;
};

} // namespace glyphora
