#include "preview/qt/EngineImageSource.h"

#include "preview/qt/PreviewRenderImage.h"
#include "ui/theme/Theme.h"

#include <utility>
#include <vector>

namespace glyphora {

EngineImageSource::EngineImageSource(StackController& stack)
    : stack_(stack), requests_(std::make_unique<PreviewRequests<Rendered>>(stack))
{
}

EngineImageSource::~EngineImageSource() = default;

PreviewColors EngineImageSource::colorsFor(const Theme& theme)
{
    PreviewColors colors;
    colors.primary = theme.Primary;
    colors.secondary = theme.Secondary;
    colors.label = theme.Label;
    colors.labelAction = theme.LabelAction;
    colors.previewTypography = theme.PreviewTypography;
    colors.previewMissing = theme.PreviewMissing;
    colors.isDark = theme.isDark;
    return colors;
}

void EngineImageSource::request(const Request& request, std::function<void(PreviewImage)> deliver)
{
    // The new ticket inherits a pending fresh measurement of the one it replaces.
    const bool fresh = request.forceRecalcSize || requests_->ticket()->forceRecalcSize();
    std::optional<PreviewCache> cache = fresh ? std::nullopt : cache_;
    std::optional<PreviewCache> compareCache = Preview::compareCache(request.config);
    PreviewColors colors = colorsFor(Theme::currentContent());

    auto work = [item = request.item, config = request.config, cache = std::move(cache),
                 compareCache = std::move(compareCache), colors, width = request.width, height = request.height,
                 scale = request.scale](const PreviewTicket& ticket) -> std::optional<Rendered> {
        std::optional<PreviewRender> render =
            Preview::render(item, config, cache, compareCache, colors, ticket, width, height, scale);
        if (!render)
            return std::nullopt;
        Rendered result;
        result.image.drawn = render->props.drawnGeometry();
        result.image.normSize = render->props.normSize;
        result.image.characterCount =
            PreviewGeometry::characterCount(config.content, render->props.content, item.cached().postScriptName);
        result.image.image = imageOfPreviewRender(*render);
        result.cache = PreviewCache{render->props.normSize, std::move(render->props.content)};
        return result;
    };
    // Runs on the main queue, only while this source's ticket is current.
    auto install = [this, deliver = std::move(deliver)](Rendered rendered) {
        cache_ = std::move(rendered.cache);
        deliver(std::move(rendered.image));
    };
    requests_->request(std::move(work), std::move(install), nullptr, request.forceRecalcSize, request.grouped);
}

void EngineImageSource::cancel()
{
    // A fresh set of tickets: the running job's result is dropped.
    requests_ = std::make_unique<PreviewRequests<Rendered>>(stack_);
    cache_.reset();
}

} // namespace glyphora
