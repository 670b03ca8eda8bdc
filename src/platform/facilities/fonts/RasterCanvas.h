#pragma once
// A bitmap that previews and text blocks are drawn into off the main thread.
// Its pixels are 32-bit words 0xAARRGGBB in the machine's byte order with
// premultiplied alpha, rows packed without padding: the layout of
// QImage::Format_ARGB32_Premultiplied, so that a view wraps the buffer in a
// QImage without copying. Qt-free.
//
// Drawing coordinates are points with the origin at the top-left corner and y
// downwards; the canvas multiplies them by its scale (device pixels per
// point). Everything is composited with one of three blend modes, in sRGB
// (no colour management). A canvas is used by one thread at a time.

#include "foundation/SRGBColor.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphora {

class RasterCanvas {
public:
    enum class BlendMode { sourceOver, screen, multiply };

    // A canvas of trunc(width × scale) × trunc(height × scale) pixels, all
    // transparent. None when either is below 1 or the buffer would exceed
    // maxPixels (or cannot be allocated).
    static std::optional<RasterCanvas> make(double width, double height, double scale);
    static constexpr std::int64_t maxPixels = std::int64_t{1} << 26;

    int pixelWidth() const noexcept { return width_; }
    int pixelHeight() const noexcept { return height_; }
    int bytesPerLine() const noexcept { return width_ * 4; }
    double scale() const noexcept { return scale_; }
    const std::uint32_t* pixels() const noexcept { return pixels_.data(); }
    std::uint32_t* pixels() noexcept { return pixels_.data(); }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    // Hands the pixels over (for a wrapping image that owns them); the canvas is empty afterwards.
    std::vector<std::uint32_t> takePixels() noexcept { return std::move(pixels_); }

    // The premultiplied pixel word of a colour (components clamped to 0...1).
    static std::uint32_t premultiplied(const SRGBColor& color);

    // Composites `color` with the given coverage (0...255 per pixel) over one
    // row of pixels starting at (x, y), clipped to the canvas.
    void blendSpan(int x, int y, std::span<const std::uint8_t> coverage, std::uint32_t color, BlendMode mode);
    // The same with one coverage value for `length` pixels.
    void blendRun(int x, int y, int length, std::uint8_t coverage, std::uint32_t color, BlendMode mode);
    // Composites a premultiplied BGRA image (4 bytes a pixel, `pitch` bytes
    // a row) with its top-left pixel at (x, y).
    void blendImage(int x, int y, int width, int height, int pitch, const std::uint8_t* bgra, BlendMode mode);

    // Fills a rectangle in points, edges antialiased.
    void fillRect(double x, double y, double width, double height, const SRGBColor& color,
                  BlendMode mode = BlendMode::sourceOver);
    // A horizontal dashed line of the given thickness centred on y, from x0
    // to x1: `on` points drawn, `off` points skipped, starting with a dash.
    void dashedHorizontalLine(double x0, double x1, double y, double thickness, double on, double off,
                              const SRGBColor& color, BlendMode mode = BlendMode::sourceOver);

private:
    RasterCanvas(int width, int height, double scale)
        : width_(width), height_(height), scale_(scale), pixels_(static_cast<std::size_t>(width) * height, 0u)
    {
    }
    // Fills a rectangle in pixels with fractional edges.
    void fillPixelRect(double x0, double y0, double x1, double y1, std::uint32_t color, BlendMode mode);

    int width_ = 0;
    int height_ = 0;
    double scale_ = 1;
    std::vector<std::uint32_t> pixels_;
};

} // namespace glyphora
