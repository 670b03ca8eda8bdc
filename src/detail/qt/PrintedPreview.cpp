#include "detail/qt/PrintedPreview.h"

#include "preview/Preview.h"
#include "preview/PreviewRequests.h"
#include "preview/qt/EngineImageSource.h"
#include "preview/qt/PreviewRenderImage.h"
#include "ui/theme/Theme.h"

namespace glyphora {

QImage printedPreview(const FontItem& item, const DisplayConfig& config, double width, double height, double scale)
{
    if (width < 1 || height < 1 || !item.hasFont())
        return {};
    const PreviewTicket ticket;
    std::optional<PreviewRender> render = Preview::render(item, config, std::nullopt, Preview::compareCache(config),
                                                          EngineImageSource::colorsFor(Theme::print()), ticket, width,
                                                          height, scale);
    return render ? imageOfPreviewRender(*render) : QImage();
}

} // namespace glyphora
