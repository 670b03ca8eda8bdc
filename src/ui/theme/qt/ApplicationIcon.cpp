#include "ui/theme/qt/ApplicationIcon.h"

#include "ui/theme/ImageResource.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace glyphora {

QIcon applicationIcon()
{
    const ImageResource& resource = ImageResource::appIcon;
    QSvgRenderer renderer(QString::fromStdString(resource.bundle + "/" + resource.name + ".svg"));
    if (!renderer.isValid())
        return {};
    QIcon icon;
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace glyphora
