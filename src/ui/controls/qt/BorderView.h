#pragma once
// The kit's plain view: an optional fill and hairline edges on any
// combination of its four sides, kept `inset` away from them. Edges without
// a colour of their own take the theme's Interface colour each time they are
// drawn, so they follow a theme change without a call to applySkin.

#include "ui/controls/BorderEdges.h"
#include "ui/base/EdgeInsets.h"
#include "ui/theme/qt/Skinnable.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace glyphora {

class BorderView : public QWidget, public CustomSkinnable, public VibrancySwitch {
public:
    explicit BorderView(QWidget* parent = nullptr);

    // Setters repaint only when the value changes.
    const std::optional<QColor>& color() const { return color_; }
    void setColor(const std::optional<QColor>& color);
    const std::optional<QColor>& borderColor() const { return borderColor_; }
    void setBorderColor(const std::optional<QColor>& color);
    double borderSize() const { return borderSize_; }
    void setBorderSize(double size);
    BorderEdges border() const { return border_; }
    void setBorder(BorderEdges border);
    // Shows at the next repaint; requests none.
    const EdgeInsets& inset() const { return inset_; }
    void setInset(const EdgeInsets& inset) { inset_ = inset; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    std::optional<QColor> color_;
    std::optional<QColor> borderColor_;
    double borderSize_ = 1;
    EdgeInsets inset_;
    BorderEdges border_;
};

} // namespace glyphora
