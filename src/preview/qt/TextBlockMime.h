#pragma once
// Text blocks on the clipboard as Qt carries them: one QMimeData with our
// own format (every copied block, in order), rich text and plain text of the
// blocks for other programs. Reading takes our format when present, else rich
// text, else plain text (see TextBlockPasteboard for the limits).

#include "preview/TextBlockPasteboard.h"

#include <QMimeData>

#include <memory>
#include <vector>

namespace glyphora {

namespace TextBlockMime {

struct Source {
    TextBlockPasteboard::Payload payload;
    // The family or PostScript name for rich text.
    std::string fontName;
    std::optional<RtfColor> color;
};

std::unique_ptr<QMimeData> write(const std::vector<Source>& blocks);
std::vector<TextBlockPasteboard::Payload> read(const QMimeData& data);

} // namespace TextBlockMime

} // namespace glyphora
