#pragma once
// One font sample on screen: the cell holds the font, the preview settings
// and its bitmap, decides from what changed whether the sample must be
// measured again, drawn again or only moved and scaled, asks its image
// source for renders and paints the newest bitmap with the layout transform
// that a fresh render would give for the current size. No title, border or
// controls: PreviewCell adds those. Main thread only.

#include "preview/PreviewCellState.h"
#include "preview/qt/PreviewImageSource.h"
#include "ui/theme/Theme.h"

#include <QColor>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace glyphora {

// A border along the inside of a cell's rounded rectangle, over its bitmap
// and its decoration: none without a width.
struct RoundedBorder {
    double width = 0;
    QColor color;
};

class PreviewCellLight : public QWidget {
    Q_OBJECT

public:
    PreviewCellLight(std::unique_ptr<PreviewImageSource> source, QWidget* parent = nullptr);
    ~PreviewCellLight() override;

    const std::optional<FontItem>& fontItem() const { return state_.fontItem(); }
    void setFontItem(std::optional<FontItem> item);
    const DisplayConfig& displayConfig() const { return state_.displayConfig(); }
    virtual void configure(const DisplayConfig& config, const std::optional<std::string>& text);

    // Starts a render when something is invalid or the size is new (the
    // cell's own size with `useBounds`); returns whether it did.
    virtual bool renderIfNeeded(QSizeF size, bool useBounds, bool grouped = false);
    virtual void renderPreview(QSizeF size, bool useBounds, bool grouped, std::function<void()> completion);

    const PreviewCellFlags& flags() const { return state_.flags; }
    bool hasRendered() const { return state_.hasRendered; }
    const std::optional<PreviewImage>& image() const { return image_; }
    void setImage(std::optional<PreviewImage> image);
    // How the bitmap shows at the current size: none without a bitmap.
    std::optional<PreviewGeometry::LayerTransform> layerTransform() const;

    // The theme of the previews (the content theme in force).
    static const Theme& theme() { return Theme::currentContent(); }

protected:
    // The theme changed: subclasses recolour their parts.
    virtual void updateTheme() {}
    // A new bitmap was installed.
    virtual void imageInstalled() {}
    // Draws the background and the bitmap.
    void paintPreview(QPainter& painter) const;
    // The same inside a rounded rectangle of the cell's bounds, with
    // `border` along its inside. A scroll repaints every visible cell each
    // frame, so the result is kept as an image and drawn anew only when the
    // bitmap, its placement, the background, the size or the scale changes.
    // `decorate` paints what the layer holds over the bitmap, unclipped;
    // `decorationKey` names all it and `border` depend on. `shown` is the
    // part of the cell the paint asks for (all of it when empty).
    void paintRoundedPreview(QPainter& painter, double radius, const std::string& decorationKey = {},
                             const std::function<void(QPainter&)>& decorate = {},
                             const RoundedBorder& border = {}, const QRegion& shown = {}) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

    PreviewCellState state_;

private:
    // The picture shown goes, its memory freed off the main thread.
    void letGoOfPicture();
    // The bitmap alone, placed by `transform`.
    void paintBitmap(QPainter& painter, const std::optional<PreviewGeometry::LayerTransform>& transform) const;

    std::unique_ptr<PreviewImageSource> source_;
    std::optional<PreviewImage> image_;
    qreal renderedScale_ = 0;

    struct LayerKey {
        qint64 image = 0;
        std::optional<PreviewGeometry::LayerTransform> transform;
        unsigned background = 0;
        QSize size;
        qreal scale = 0;
        double radius = 0;
        std::string decoration;
        bool operator==(const LayerKey&) const = default;
    };
    mutable LayerKey layerKey_;
    mutable QImage layer_;
};

} // namespace glyphora
