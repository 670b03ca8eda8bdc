#pragma once
// Wraps one widget, its subject, in a container whose height animates between
// 0 and the subject's height while the container fades in or out (the compare
// bar of the font list). The subject keeps its own height, centred on the
// container: while the container is lower, the subject's top and bottom are
// cut off equally. Main thread only.

#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace glyphora {

class CollapseView : public QWidget {
    Q_OBJECT
public:
    // Starts collapsed (0 high) and opaque.
    explicit CollapseView(QWidget* subject, QWidget* parent = nullptr);

    QWidget* subject() const { return subject_; }
    // The container's height as laid out now.
    int collapsedHeight() const { return height_; }
    double alpha() const;

    // Animates to the height and opacity, from the next turn of the event
    // loop, over 0.4 s on the entry curve; at once under reduced motion. The
    // last call wins.
    void animate(int height, double alpha);
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The container reached the height and opacity last asked for.
    void settled();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void apply(int height, double alpha);
    void placeSubject();

    QWidget* subject_;
    QGraphicsOpacityEffect* opacity_;
    QVariantAnimation* animation_;
    int height_ = 0;
    // Counts calls, so that a call waiting for the next turn yields to a later one.
    int generation_ = 0;
};

} // namespace glyphora
