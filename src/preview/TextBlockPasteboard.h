#pragma once
// How a text block travels through the clipboard: our own format (JSON of
// the block's keyed encoding with the font id), rich text and plain text,
// and how each is read back into a block. Everything read comes from outside
// (any program can put data on the clipboard), so it is bounded: payloads
// over 1 MiB, nested deeper than a payload list or holding more values than
// kMaxBlocks blocks need, and non-finite numbers are refused, and every block
// read goes through the clamping construction.

#include "preview/RtfWriter.h"
#include "preview/TextLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace TextBlockPasteboard {

// The MIME types, in the order they are offered and read.
inline constexpr std::string_view kPrivateType = "application/x-glyphora-textblock";
inline constexpr std::string_view kRtfType = "text/rtf";
inline constexpr std::string_view kPlainType = "text/plain";
inline constexpr std::size_t kMaxPayloadBytes = 1 << 20;

struct Payload {
    std::optional<std::string> fontID;
    TextBlock block;
    bool operator==(const Payload&) const = default;
};

// {"fontID": ..., "block": {the nine keys}}.
std::string writePrivate(const Payload& payload);
// None for anything but such an object within the bounds; the block clamped.
std::optional<Payload> readPrivate(std::string_view data);

// Several blocks in one clipboard entry: a JSON array of payloads, read
// back in order. None when the data or any element is refused; at most
// kMaxBlocks blocks.
inline constexpr std::size_t kMaxBlocks = 1000;
std::string writePrivateList(const std::vector<Payload>& payloads);
std::optional<std::vector<Payload>> readPrivateList(std::string_view data);

// The block's text in the font at its size, tracking and paragraph settings,
// coloured when `color` is given. Columns and line break are not carried.
std::string writeRtf(const TextBlock& block, const std::string& fontName, const std::optional<RtfColor>& color);
// Several blocks in one rich text, each its own paragraphs in its own font
// and settings, in order.
struct StyledBlock {
    TextBlock block;
    std::string fontName;
    std::optional<RtfColor> color;
};
std::string writeRtf(const std::vector<StyledBlock>& blocks);
// The attributes of the first character, within the limits; one column,
// wrapping. None for data that is not RTF (or too large).
std::optional<Payload> readRtf(std::string_view data);

// The default block holding the text.
Payload readPlain(std::string_view text);

} // namespace TextBlockPasteboard

} // namespace glyphora
