#include "platform/facilities/fonts/RasterCanvas.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace glyphora {

namespace {

std::uint32_t channel(std::uint32_t word, int shift) { return (word >> shift) & 0xFF; }

// x × y / 255, rounded, for bytes.
std::uint32_t mul255(std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t t = x * y + 128;
    return (t + (t >> 8)) >> 8;
}

// Every byte of a word × factor / 255, two bytes at a time.
std::uint32_t mulWord(std::uint32_t word, std::uint32_t factor)
{
    std::uint32_t rb = (word & 0x00FF00FF) * factor + 0x00800080;
    rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
    std::uint32_t ag = ((word >> 8) & 0x00FF00FF) * factor + 0x00800080;
    ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
    return rb | ag;
}

std::uint32_t scaled(std::uint32_t color, std::uint32_t coverage)
{
    return coverage == 255 ? color : mulWord(color, coverage);
}

// Premultiplied source over destination: no byte can pass 255.
std::uint32_t over(std::uint32_t src, std::uint32_t dst) { return src + mulWord(dst, 255 - channel(src, 24)); }

std::uint32_t composite(std::uint32_t src, std::uint32_t dst, RasterCanvas::BlendMode mode)
{
    if (mode == RasterCanvas::BlendMode::sourceOver)
        return over(src, dst);
    const std::uint32_t sa = channel(src, 24);
    if (sa == 0 && mode != RasterCanvas::BlendMode::screen)
        return dst;
    const std::uint32_t da = channel(dst, 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const std::uint32_t s = channel(src, shift);
        const std::uint32_t d = channel(dst, shift);
        std::uint32_t value = 0;
        switch (mode) {
        case RasterCanvas::BlendMode::sourceOver:
            value = s + mul255(d, 255 - sa);
            break;
        case RasterCanvas::BlendMode::screen:
            value = s + d - mul255(s, d);
            break;
        case RasterCanvas::BlendMode::multiply:
            // The alpha channel combines as source-over does.
            value = shift == 24 ? s + mul255(d, 255 - sa)
                                : mul255(s, d) + mul255(s, 255 - da) + mul255(d, 255 - sa);
            break;
        }
        out |= std::min<std::uint32_t>(value, 255) << shift;
    }
    return out;
}

} // namespace

std::optional<RasterCanvas> RasterCanvas::make(double width, double height, double scale)
{
    const double w = std::trunc(width * scale);
    const double h = std::trunc(height * scale);
    if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w * h > static_cast<double>(maxPixels))
        return std::nullopt;
    try {
        return RasterCanvas(static_cast<int>(w), static_cast<int>(h), scale);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

std::uint32_t RasterCanvas::premultiplied(const SRGBColor& color)
{
    auto byte = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    const std::uint32_t a = byte(color.alpha);
    return (a << 24) | (mul255(byte(color.red), a) << 16) | (mul255(byte(color.green), a) << 8)
           | mul255(byte(color.blue), a);
}

void RasterCanvas::blendSpan(int x, int y, std::span<const std::uint8_t> coverage, std::uint32_t color,
                             BlendMode mode)
{
    if (y < 0 || y >= height_)
        return;
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    const int begin = std::max(x, 0);
    const int end = std::min<std::int64_t>(std::int64_t{x} + static_cast<std::int64_t>(coverage.size()), width_);
    for (int i = begin; i < end; ++i) {
        const std::uint8_t c = coverage[static_cast<std::size_t>(i - x)];
        if (c)
            row[i] = composite(scaled(color, c), row[i], mode);
    }
}

void RasterCanvas::blendRun(int x, int y, int length, std::uint8_t coverage, std::uint32_t color, BlendMode mode)
{
    if (y < 0 || y >= height_ || coverage == 0)
        return;
    std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y) * width_;
    const int begin = std::max(x, 0);
    const int end = static_cast<int>(std::min<std::int64_t>(std::int64_t{x} + length, width_));
    const std::uint32_t src = scaled(color, coverage);
    if (mode == BlendMode::sourceOver && channel(src, 24) == 255) {
        std::fill(row + begin, row + std::max(begin, end), src);
        return;
    }
    for (int i = begin; i < end; ++i)
        row[i] = composite(src, row[i], mode);
}

void RasterCanvas::blendImage(int x, int y, int width, int height, int pitch, const std::uint8_t* bgra,
                              BlendMode mode)
{
    for (int j = std::max(0, -y); j < height && y + j < height_; ++j) {
        const std::uint8_t* source = bgra + static_cast<std::ptrdiff_t>(j) * pitch;
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(y + j) * width_;
        for (int i = std::max(0, -x); i < width && x + i < width_; ++i) {
            const std::uint8_t* p = source + 4 * i;
            const std::uint32_t src = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16)
                                      | (std::uint32_t{p[1]} << 8) | p[0];
            row[x + i] = composite(src, row[x + i], mode);
        }
    }
}

void RasterCanvas::fillPixelRect(double x0, double y0, double x1, double y1, std::uint32_t color, BlendMode mode)
{
    x0 = std::max(x0, 0.0);
    y0 = std::max(y0, 0.0);
    x1 = std::min(x1, static_cast<double>(width_));
    y1 = std::min(y1, static_cast<double>(height_));
    if (x0 >= x1 || y0 >= y1)
        return;
    const int firstRow = static_cast<int>(std::floor(y0));
    const int lastRow = static_cast<int>(std::ceil(y1)) - 1;
    const int firstColumn = static_cast<int>(std::floor(x0));
    const int lastColumn = static_cast<int>(std::ceil(x1)) - 1;
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(lastColumn - firstColumn + 1));
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const double covered = std::min(x1, column + 1.0) - std::max(x0, static_cast<double>(column));
        coverage[static_cast<std::size_t>(column - firstColumn)]
            = static_cast<std::uint8_t>(std::lround(covered * 255));
    }
    std::vector<std::uint8_t> rowCoverage(coverage.size());
    for (int row = firstRow; row <= lastRow; ++row) {
        const double covered = std::min(y1, row + 1.0) - std::max(y0, static_cast<double>(row));
        const auto vertical = static_cast<std::uint32_t>(std::lround(covered * 255));
        for (std::size_t i = 0; i < coverage.size(); ++i)
            rowCoverage[i] = static_cast<std::uint8_t>(mul255(coverage[i], vertical));
        blendSpan(firstColumn, row, rowCoverage, color, mode);
    }
}

void RasterCanvas::fillRect(double x, double y, double width, double height, const SRGBColor& color, BlendMode mode)
{
    fillPixelRect(x * scale_, y * scale_, (x + width) * scale_, (y + height) * scale_, premultiplied(color), mode);
}

void RasterCanvas::dashedHorizontalLine(double x0, double x1, double y, double thickness, double on, double off,
                                        const SRGBColor& color, BlendMode mode)
{
    if (!(on > 0) || off < 0 || !(x1 > x0))
        return;
    const std::uint32_t word = premultiplied(color);
    const double top = (y - thickness / 2) * scale_;
    const double bottom = (y + thickness / 2) * scale_;
    // Dashes beyond the canvas are not visited.
    const double end = std::min(x1, width_ / scale_);
    for (double start = x0; start < end; start += on + off)
        fillPixelRect(start * scale_, top, std::min(start + on, x1) * scale_, bottom, word, mode);
}

} // namespace glyphora
