#pragma once
// Helpers of the control kit's widget tests: putting a theme in force the way
// the running program does (Theme::current() replaced, then a new
// application palette), reduced motion for a scope, and reading the pixels
// a widget paints.

#include "ui/timing/ReducedMotion.h"
#include "ui/theme/Theme.h"
#include "ui/theme/qt/ColorResolution.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace glyphora::controltest {

// Makes the theme current and announces it as the program does; the day
// theme and the original palette come back at the end of the scope.
class ThemeInForce {
public:
    explicit ThemeInForce(const Theme& theme) : palette_(QApplication::palette()) { announce(theme); }
    ~ThemeInForce()
    {
        Theme::setCurrent(Theme::day());
        QApplication::setPalette(palette_);
        QApplication::processEvents();
    }
    ThemeInForce(const ThemeInForce&) = delete;
    ThemeInForce& operator=(const ThemeInForce&) = delete;

    static void announce(const Theme& theme)
    {
        Theme::setCurrent(theme);
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Window, toQColor(theme.Base));
        palette.setColor(QPalette::WindowText, toQColor(theme.Label));
        palette.setColor(QPalette::Base, toQColor(theme.TextFieldBackground));
        palette.setColor(QPalette::Text, toQColor(theme.Label));
        QApplication::setPalette(palette);
        QApplication::processEvents();
    }

private:
    QPalette palette_;
};

// Animations take no time for the scope.
class ReducedMotionInForce {
public:
    ReducedMotionInForce() { ReducedMotion::installDesktopSetting(std::make_shared<const NoAnimations>()); }
    ~ReducedMotionInForce() { ReducedMotion::installDesktopSetting(nullptr); }
    ReducedMotionInForce(const ReducedMotionInForce&) = delete;
    ReducedMotionInForce& operator=(const ReducedMotionInForce&) = delete;

private:
    struct NoAnimations final : DesktopMotionSetting {
        std::optional<bool> animationsEnabled() const override { return false; }
    };
};

// One look of a widget for a shot: its name, the theme and the direction.
struct ShotLook {
    QString name;
    const Theme* theme;
    Qt::LayoutDirection direction;
};

// The three looks every widget test saves: day, night, and day right to left.
inline std::vector<ShotLook> dayNightAndRightToLeft(const QString& prefix)
{
    return {{prefix + QStringLiteral("-day"), &Theme::day(), Qt::LeftToRight},
            {prefix + QStringLiteral("-night"), &Theme::night(), Qt::LeftToRight},
            {prefix + QStringLiteral("-rtl"), &Theme::day(), Qt::RightToLeft}};
}

// The widget (and its children) as painted over the background.
inline QImage paintedOver(QWidget& widget, const QColor& background = Qt::white)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline bool sameColor(const QColor& a, const QColor& b, int tolerance = 2)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// How many pixels of the rectangle are within the tolerance of the colour.
inline int pixelsOfColor(const QImage& image, const QRect& area, const QColor& color, int tolerance = 24)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (sameColor(image.pixelColor(x, y), color, tolerance))
                ++count;
    return count;
}

} // namespace glyphora::controltest
