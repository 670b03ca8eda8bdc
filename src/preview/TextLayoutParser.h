#pragma once
// Reads the text of a custom layout file (see TextLayoutExporter) back into a
// layout. Lenient: keys in any case and order, spaces around the colon,
// missing or unknown keys and stray lines are accepted, and every value goes
// through the clamping block construction. Separators are lines that read
// exactly "---" (a CR before the line feed is allowed). The split works on
// lines, so nothing in a block's text can split it, and a last block with
// empty text written by the exporter (its separator line ends with a line
// feed) survives a round trip.

#include "preview/TextLayout.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace glyphora {

class TextLayoutParser {
public:
    // The most blocks a layout holds. A file of a million "---" lines once
    // became a million blocks and froze the program while it built their
    // views; no layout a person writes comes near.
    static constexpr std::size_t kMaxBlocks = 1000;

    // None when the text is not empty but holds no block, or holds more than
    // kMaxBlocks; an empty text gives a layout without blocks. Linear in the
    // text and stops at the first separator past the bound.
    std::optional<TextLayout> parse(std::string_view text, const TextLayout::ID& id) const;
};

} // namespace glyphora
