#pragma once
// The image that follows the pointer while fonts, tags or characters are
// dragged: a rounded label with the item's title (cut in the middle to at
// most 180 points), a count badge, an optional icon with an optional arrow
// and a soft shadow, composed into one pixmap for QDrag::setPixmap. The
// placement is DraggingImageLayout's; the colours are the current theme's
// (Base, Secondary, ActionPressed), read when the image is made.
//
// badgeImage() is the pill-shaped count badge also used outside drags.
// Main thread only (QPixmap).

#include "ui/drag/DraggingImageLayout.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <optional>

namespace glyphora {

class DraggingImageFactory {
public:
    struct Icon {
        DraggingIconSpec::Kind kind = DraggingIconSpec::Kind::corner;
        QImage image;
        DragArrow arrow = DragArrow::none; // corner icons only
    };

    struct Image {
        QPixmap pixmap;
        // Where the drag item's origin lies in the pixmap: the hot spot for
        // QDrag when the pointer holds the item at its origin.
        QPoint origin;
        DraggingImageLayout layout;
    };

    // One drag image; `badge` empty for none. Uses a fresh factory.
    static Image imageComponents(const std::optional<Icon>& icon, const QString& badge, const QString& title,
                                 bool highlighted, bool rightToLeft);

    // A pill of the text on the colour: at least 16 points high and at least
    // as wide as high. Device pixel ratio `dpr`.
    QImage badgeImage(const QString& text, const QColor& color, qreal dpr = 1.0) const;

    // The badge text's measured size (the bold 11-point interface font).
    Size badgeTextSize(const QString& text) const;
};

} // namespace glyphora
