#include "preview/qt/PreviewRenderImage.h"

namespace glyphora {

QImage imageOfPreviewRender(PreviewRender& render)
{
    auto* pixels = new std::vector<std::uint32_t>(std::move(render.pixels));
    QImage image(reinterpret_cast<uchar*>(pixels->data()), render.pixelWidth, render.pixelHeight,
                 render.pixelWidth * static_cast<qsizetype>(sizeof(std::uint32_t)),
                 QImage::Format_ARGB32_Premultiplied,
                 [](void* owned) { delete static_cast<std::vector<std::uint32_t>*>(owned); }, pixels);
    image.setDevicePixelRatio(render.scale);
    return image;
}

} // namespace glyphora
