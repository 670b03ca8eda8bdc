#include "preview/LayoutPrint.h"

#include "library/FontItem.h"
#include "preview/TextLayoutExporter.h"

#include <cmath>

namespace glyphora {

LayoutPrint::LayoutPrint(std::shared_ptr<TextLayoutModel> model, double screenDPI, PreviewColors printTheme)
    : model_(std::move(model)), screenDPI_(plausibleDPI(screenDPI)), theme_(printTheme)
{
    Magnifier& magnifier = model_->sizeMagnifier();
    magnifier.setRawValue(std::min(std::max(kPdfDPI / screenDPI_, magnifier.minValue()), magnifier.maxValue()));
}

double LayoutPrint::plausibleDPI(double dpi)
{
    // Screens report 0 or nonsense when their physical size is unknown.
    if (!std::isfinite(dpi) || dpi < 10 || dpi > 2000)
        return kPdfDPI;
    return dpi;
}

void LayoutPrint::typeset(Size pageSize)
{
    pieces_.clear();
    const double W = pageSize.width;
    const double H = pageSize.height;
    if (!(H > kMinimumRoom) || !(W > 0))
        return;
    double y = 0;
    double room = H;
    auto nextPage = [&] {
        y = std::round((y + room) / H) * H;
        room = H;
    };
    for (const auto& block : model_->blocks) {
        TextRenderer renderer = block->makeRenderer(theme_);
        // The print shows the text as it is; the one space of an empty
        // block on screen is not printed.
        renderer.block.content = block->block.content;
        const std::size_t length = renderer.block.content.size();
        std::size_t position = 0;
        const auto n = static_cast<double>(std::max<std::int64_t>(renderer.block.columns, 1));
        const double columnWidth = std::max(W - (n - 1) * renderer.padding, 1.0) / n;
        auto framesetter = length ? renderer.makeFramesetter() : std::nullopt;
        while (framesetter && position < length) {
            const double height = std::min(renderer.measure(*framesetter, position, columnWidth), room);
            TextRenderer::Typeset set;
            std::size_t end = position;
            for (std::int64_t i = 0; i < renderer.block.columns; ++i) {
                auto frame = framesetter->frame(end, i * (columnWidth + renderer.padding), 0, columnWidth, height);
                end = std::max(end, frame.end);
                set.frames.push_back(std::move(frame));
            }
            if (end > position) {
                Piece piece{renderer, {}, y, set.bounds().height, block->font.displayFont};
                piece.typeset.frames = std::move(set.frames);
                pieces_.push_back(std::move(piece));
                y += pieces_.back().height;
                room -= pieces_.back().height;
                position = end;
                if (room < kMinimumRoom)
                    nextPage();
            } else if (room >= H) {
                break; // not even an empty page takes it
            } else {
                y += room;
                room = H;
            }
        }
        y += gap();
        room -= gap();
        if (room < kMinimumRoom)
            nextPage();
    }
}

double LayoutPrint::contentHeight() const
{
    return pieces_.empty() ? 0 : pieces_.back().y + pieces_.back().height;
}

Size LayoutPrint::size(Size pageSize)
{
    typeset(pageSize);
    return {pageSize.width, contentHeight()};
}

int LayoutPrint::pageCount(Size pageSize)
{
    if (!(pageSize.height > 0))
        return 0;
    return static_cast<int>(std::ceil(contentHeight() / pageSize.height));
}

Rect LayoutPrint::rect(int page, Size pageSize)
{
    return Rect{{0, (page - 1) * pageSize.height}, pageSize};
}

std::vector<const LayoutPrint::Piece*> LayoutPrint::piecesOnPage(int page, Size pageSize) const
{
    std::vector<const Piece*> found;
    const double top = (page - 1) * pageSize.height - 1;
    for (const auto& piece : pieces_)
        if (piece.y >= top && piece.y < top + pageSize.height)
            found.push_back(&piece);
    return found;
}

std::string LayoutPrint::caption(const Piece& piece)
{
    if (!piece.font || piece.font->id().empty())
        return "\u2014";
    const auto& cached = piece.font->cached();
    const std::string name = cached.localizedDisplayName.value_or(cached.displayName);
    const double size = std::round(piece.renderer.block.size * 10) / 10;
    return name + " " + formatLayoutNumber(size) + "pt";
}

std::vector<std::string> LayoutPrint::titles(int page, Size pageSize)
{
    std::vector<std::string> captions;
    for (const Piece* piece : piecesOnPage(page, pageSize))
        captions.push_back(caption(*piece));
    return captions;
}

} // namespace glyphora
