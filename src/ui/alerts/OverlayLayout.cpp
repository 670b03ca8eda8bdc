#include "ui/alerts/OverlayLayout.h"

#include <algorithm>

namespace glyphora {

namespace modallayout {

Rect cardFrame(Size area, Size content, double centerMultiplier)
{
    const double width = std::max(minimumSide, std::min(content.width, area.width - 2 * sideMargin));
    const double height =
        std::max(minimumSide, std::min(content.height, area.height - topMargin - bottomMargin));
    const double wishedTop = area.height * 0.5 * centerMultiplier - height * 0.5;
    const double lowestTop = area.height - bottomMargin - height;
    const double top = std::max(topMargin, std::min(wishedTop, lowestTop));
    return {{(area.width - width) * 0.5, top}, {width, height}};
}

CardPose cardPose(double progress, double offset, double scale)
{
    const double t = std::clamp(progress, 0.0, 1.0);
    return {scale + (1 - scale) * t, -offset * (1 - t), t};
}

} // namespace modallayout

namespace panellayout {

namespace {
constexpr double imageTopMargin = 48;
constexpr double progressBottomMargin = 48;
constexpr double titleGap = 20;
constexpr double messageGap = 5;
constexpr double progressGap = 19.2;
constexpr double collapsedGap = 7;
constexpr double progressWidth = 300;

Rect centred(double containerWidth, double top, Size size)
{
    return {{(containerWidth - size.width) * 0.5, top}, size};
}
} // namespace

Frames frames(Size container, const Parts& parts)
{
    Frames result;
    result.collapsed = parts.messageEmpty;
    const Size title{std::min(parts.title.width, std::max(0.0, container.width - 32)), parts.title.height};
    const Size message = parts.messageEmpty
                             ? Size{}
                             : Size{std::min({parts.message.width, std::max(0.0, container.width - 96),
                                              messageMaxWidth}),
                                    parts.message.height};
    const Size progress{std::min(progressWidth, std::max(0.0, container.width - 96)), parts.progressHeight};

    const double belowTitle = parts.messageEmpty ? collapsedGap : messageGap + message.height + progressGap;
    const double stack = parts.image.height + titleGap + title.height + belowTitle + progress.height;

    const double wishedTop = container.height * 0.4 - parts.image.height * 0.5;
    const double lowestTop = container.height - progressBottomMargin - stack;
    double top = std::max(imageTopMargin, std::min(wishedTop, lowestTop));
    if (lowestTop < imageTopMargin)
        top = std::max(0.0, (container.height - stack) * 0.5);

    result.image = centred(container.width, top, parts.image);
    result.title = centred(container.width, top + parts.image.height + titleGap, title);
    const double titleBottom = result.title.origin.y + title.height;
    result.message = centred(container.width, titleBottom + messageGap, message);
    result.progress = centred(container.width, titleBottom + belowTitle, progress);
    return result;
}

} // namespace panellayout

} // namespace glyphora
