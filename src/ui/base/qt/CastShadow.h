#pragma once
// The soft shadow a floating view casts on what lies behind it, drawn by a
// view of its own: a sibling stacked just under the caster, as large as the
// caster with the shadow's reach around it, that lets every click through.
// It follows the caster: its parent, place, size, visibility and stacking.
//
// The shadow is one image, blurred once for each size of the caster and
// painted as it is afterwards. A QGraphicsDropShadowEffect on the caster
// itself blurs the caster's whole picture again at every paint of the
// caster, of any view in it, and of anything under the shadow: a keystroke
// in a field beside the caster, or a list repainting behind it.
//
// The shadow view belongs to the caster: it goes when the caster goes. Main
// thread only.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace glyphora {

class CastShadow : public QWidget {
public:
    struct Look {
        // The colour at the shadow's darkest, its alpha included.
        QColor color{63, 63, 63, 180};
        // How far the shadow falls from the caster.
        QPointF offset{0, 2};
        // How far the shadow's edge spreads, in pixels.
        double blurRadius = 12;
        // The corner radius of the caster's shape (a rounded rectangle).
        double cornerRadius = 0;
    };

    CastShadow(QWidget& caster, Look look);
    ~CastShadow() override;

    const Look& look() const { return look_; }
    // How far the shadow reaches past the caster on each side.
    int reach() const;
    // The shadow as painted, made when first asked after the caster's size
    // changed.
    const QImage& image();
    // How many times the shadow was blurred since this view was made.
    int blurCount() const { return blurs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();

    QPointer<QWidget> caster_;
    Look look_;
    QImage image_;
    QSize imageFor_;
    int blurs_ = 0;
};

} // namespace glyphora
