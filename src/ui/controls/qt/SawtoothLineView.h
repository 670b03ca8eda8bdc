#pragma once
// A horizontal zigzag line (the underline of a text with an error), drawn
// along the path that ui/controls/SawtoothPath computes for the widget's size.

#include <QColor>
#include <QWidget>

namespace glyphora {

class SawtoothLineView : public QWidget {
public:
    explicit SawtoothLineView(QWidget* parent = nullptr);

    // Red unless set.
    QColor color() const { return color_; }
    // Repaints only when the colour changes.
    void setColor(const QColor& color);

    // The stroke width in pixels, 1 unless set.
    double lineWidth() const { return lineWidth_; }
    // Repaints only when the width changes.
    void setLineWidth(double lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_ = Qt::red;
    double lineWidth_ = 1;
};

} // namespace glyphora
