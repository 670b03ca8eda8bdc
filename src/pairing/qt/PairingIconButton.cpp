#include "pairing/qt/PairingIconButton.h"


#include "ui/base/qt/QtConversions.h"
#include "fileops/FontDelegate.h"
#include "fileops/qt/ExportDesktop.h"
#include "fileops/qt/FontDragger.h"
#include "fileops/qt/FontMenuView.h"
#include "foundation/LogWrapper.h"
#include "foundation/Preferences.h"
#include "foundation/Support.h"
#include "pairing/PairingRules.h"
#include "ui/timing/ReducedMotion.h"
#include "ui/alerts/qt/Alerter.h"
#include "ui/theme/qt/ColorResolution.h"
#include "ui/drag/qt/FontItemMimeData.h"
#include "ui/base/qt/UiText.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>
#include <QApplication>

#include <algorithm>
#include <cmath>

namespace glyphora {

PairingIconButton::PairingIconButton(Glyph glyph, ThemeWrapper& theme, QWidget* parent)
    : QAbstractButton(parent), glyph_(glyph), theme_(theme)
{
    connect(&theme_, &ThemeWrapper::changed, this, qOverload<>(&QWidget::update));
}

void PairingIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Theme& theme = theme_.theme();
    const QColor colour = toQColor(!isEnabled() ? theme.ActionDisabled : isDown() ? theme.ActionPressed : theme.Action);
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A 12-point glyph in the middle of the button's padding.
    const QPointF c = QRectF(rect()).center();
    switch (glyph_) {
    case Glyph::remove:
        painter.drawEllipse(c, 5.5, 5.5);
        painter.drawLine(c + QPointF(-3, 0), c + QPointF(3, 0));
        break;
    case Glyph::back:
        painter.drawPolyline(QPolygonF({c + QPointF(2, -5), c + QPointF(-3, 0), c + QPointF(2, 5)}));
        break;
    case Glyph::forward:
        painter.drawPolyline(QPolygonF({c + QPointF(-2, -5), c + QPointF(3, 0), c + QPointF(-2, 5)}));
        break;
    case Glyph::newWindow:
        // A window with an arrow leaving it at the top corner.
        painter.drawPolyline(QPolygonF({c + QPointF(-1, -5.5), c + QPointF(-5.5, -5.5), c + QPointF(-5.5, 5.5),
                                        c + QPointF(5.5, 5.5), c + QPointF(5.5, 1)}));
        painter.drawLine(c + QPointF(-1, 1), c + QPointF(5.5, -5.5));
        painter.drawPolyline(QPolygonF({c + QPointF(1, -5.5), c + QPointF(5.5, -5.5), c + QPointF(5.5, -1)}));
        break;
    }
}

} // namespace glyphora
