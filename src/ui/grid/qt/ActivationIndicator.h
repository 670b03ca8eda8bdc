#pragma once
// The small activation icon in a cell's leading top corner, and the ring
// pulse around it when the activation state has just changed. The host cell
// chooses the icon and its tint for the state and theme, places the icon by
// its leading top corner and paints it in its own paintEvent; the indicator
// renders the tinted icon at the host's device pixel ratio and tells the
// host when a pulse needs a repaint. Main thread only.

#include "ui/grid/ActivationIndicatorArea.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <list>

class QPainter;
class QVariantAnimation;
class QWidget;

namespace glyphora {

class ActivationIndicator : public QObject {
    Q_OBJECT

public:
    static constexpr int pulseMilliseconds = 2000;

    explicit ActivationIndicator(bool isRTL, QObject* parent = nullptr);
    ~ActivationIndicator() override;

    // The host writes these, then calls updateContents().
    QString icon = QStringLiteral("bulletMiniTemplate");
    QColor iconColor = QColor(Qt::white);

    bool isRTL() const { return isRTL_; }
    // The widget that shows the icon, or none.
    void setHost(QWidget* host);
    QWidget* host() const { return host_; }
    // The icon's leading edge (its right edge in right-to-left layout) at
    // x, its top at y, in the host's coordinates.
    void setPosition(QPointF position);
    QRectF iconFrame() const;

    // Whether the point (host coordinates) is on the icon's hover and click area.
    bool contains(QPointF point) const;
    // Renders the icon tinted, at the host's device pixel ratio.
    void updateContents();
    const QImage& contents() const { return contents_; }
    // Plays the ring pulse in the colour; nothing without a host.
    void pulse(const QColor& color);
    int runningPulses() const { return static_cast<int>(rings_.size()); }

    // Paints the icon and the running rings.
    void paint(QPainter& painter) const;

private:
    struct Ring {
        QColor color;
        QVariantAnimation* animation = nullptr;
        double fadeStart = 0; // fraction of the pulse where the fade begins
    };

    bool isRTL_;
    QPointer<QWidget> host_;
    QPointF position_;
    QImage contents_;
    std::list<Ring> rings_;
};

} // namespace glyphora
