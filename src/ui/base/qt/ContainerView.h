#pragma once
// The plain view most screens are built from: it fills itself with one colour
// (none by default), can round its corners and show an image, and keeps
// left clicks on its coloured area to itself unless told to let them
// through. Other buttons always pass on to the parent. Main thread.

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class ContainerView : public QWidget {
public:
    explicit ContainerView(QWidget* parent = nullptr);

    const std::optional<QColor>& color() const { return color_; }
    // Repaints only when the colour really changes.
    void setColor(const std::optional<QColor>& color);

    const QPixmap& image() const { return image_; }
    // Drawn over the colour, scaled to the view; does not repaint by itself.
    void setImage(const QPixmap& image);

    double cornerRadius() const { return cornerRadius_; }
    // Does not repaint by itself: set it before showing or repaint.
    void setCornerRadius(double radius);

    // When false (the default), a coloured view swallows left clicks.
    bool shouldClickThrough = false;

    // Called when the view has moved into a window or out of one.
    std::function<void()> onDidMoveToWindow;

    // Opaque only when fully covered: a colour without transparency and no
    // rounded corners.
    bool isOpaqueFill() const;

    // For a rounded view that floats over others that repaint often (a
    // panel over a list): the parts of its inside that an opaque colour
    // fills whole, all but the corners, are held by views that say they are
    // opaque. A repaint of what lies behind then leaves them, and the
    // children over them, alone. Off by default.
    void setCoversBehind(bool covers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool swallowsClicks() const { return color_.has_value() && !shouldClickThrough; }

    class Cover;
    void placeCovers();

    std::optional<QColor> color_;
    QPixmap image_;
    double cornerRadius_ = 0;
    // Across the view between the top and bottom corners, and down it
    // between the left and right ones.
    std::vector<QWidget*> covers_;
    QWidget* lastWindow_ = nullptr;
};

} // namespace glyphora
