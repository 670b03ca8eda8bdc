#pragma once
// A table cell that shows one image, centred. The image takes neither drops
// nor clicks: they reach the cell and the table under it, so the whole cell
// counts as its content. Without an image it asks for no room. Main thread only.

#include <QImage>
#include <QWidget>

class QLabel;

namespace glyphora {

class TableIconView : public QWidget {
public:
    explicit TableIconView(QWidget* parent = nullptr);

    QLabel* imgView() const { return imgView_; }
    const QImage& image() const { return image_; }
    // A null image shows nothing.
    void setImage(const QImage& image);

    // The image's size in device-independent pixels; 0 × 0 without one.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void centreImage();

    QLabel* imgView_;
    QImage image_;
};

} // namespace glyphora
