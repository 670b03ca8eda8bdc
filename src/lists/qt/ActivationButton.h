#pragma once
// The activation toggle of the font table's rows and family headers: a
// borderless button showing the activation badge of its state, in the
// theme's Primary colour while fonts are active (Secondary while they are
// active only for the session) and in the label colour otherwise. The owner
// sets its state, target and actions. The table's delegate paints the same
// badge through paintBadge(), so rows need no widget each. Main thread only.

#include "ui/grid/CellConfig.h"
#include "ui/controls/qt/ColorButton.h"

class QPainter;
class QRectF;

namespace glyphora {

class ActivationButton : public ColorButton {
    Q_OBJECT

public:
    explicit ActivationButton(QWidget* parent = nullptr);

    const CellConfig::Activation& activation() const { return activation_; }
    // Shows the badge of the state; an equal state changes nothing.
    void setActivation(const CellConfig::Activation& activation);

    // The badge's colour for a state in the current theme.
    static QColor badgeColor(const CellConfig::Activation& activation);
    // The badge's colour on a selected row: the theme's selection label,
    // faint while the fonts are not active.
    static QColor selectedBadgeColor(const CellConfig::Activation& activation);
    // Paints the badge of the state centred in the rectangle (on a selected
    // row in the selected colours).
    static void paintBadge(QPainter& painter, const QRectF& rect, const CellConfig::Activation& activation,
                           bool selected = false);

private:
    void updateImage();

    CellConfig::Activation activation_ = CellConfig::Activation::inactive();
};

} // namespace glyphora
