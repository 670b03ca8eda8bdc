#pragma once
// The action indicator of a preview cell: a coloured triangle in the cell's
// top trailing corner with an icon on it. The cell shows it on hover, paints
// it with paint(), and asks contains() whether the pointer is on it; the
// placement is ActionIndicatorGeometry's. Main thread only.

#include "ui/grid/ActionIndicatorGeometry.h"
#include "ui/theme/ImageResource.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>

#include <optional>

class QPainter;

namespace glyphora {

class ActionIndicator {
public:
    ActionIndicator(ImageResource icon, bool isRTL);

    ImageResource icon;
    bool isRTL;
    QColor iconColor = Qt::white;
    QColor highlightColor = Qt::black;

    // The host's size, which the host sets when it lays out.
    void layoutLayers(QSizeF host) { host_ = host; }
    ActionIndicatorGeometry geometry() const;
    double size() const { return geometry().size(); }

    // Takes the current colours and icon: the icon is tinted again only
    // when the icon or its colour changed since the last call.
    void updateContents();
    bool contains(QPointF point) const;
    void paint(QPainter& painter) const;

    const std::optional<ImageResource>& displayedIcon() const { return displayedIcon_; }
    const std::optional<QColor>& displayedIconColor() const { return displayedIconColor_; }
    // How many times the icon was tinted.
    int iconRenderCount() const { return iconRenders_; }

private:
    QSizeF host_;
    QColor triangleColor_ = Qt::black;
    QImage iconImage_;
    std::optional<ImageResource> displayedIcon_;
    std::optional<QColor> displayedIconColor_;
    int iconRenders_ = 0;
};

} // namespace glyphora
