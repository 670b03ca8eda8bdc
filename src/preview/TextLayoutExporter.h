#pragma once
// The text form of a custom layout file. Each block is written as
//
//     ---
//     size: 48.0
//     align: center
//     ---
//     the block's text
//
// "size" always, every other setting only where it differs from the default
// block. A content line that reads exactly "---" is written as " ---" so it
// cannot be taken for a separator. Blocks follow one another with one line
// feed; nothing follows the last block. Pure text, no file access.

#include "preview/TextLayout.h"

#include <string>

namespace glyphora {

class TextLayoutExporter {
public:
    explicit TextLayoutExporter(std::string blockSeparator = "---") : blockSeparator(std::move(blockSeparator)) {}

    std::string exportLayout(const TextLayout& layout) const;
    std::string exportBlock(const TextBlock& block) const;

    const std::string blockSeparator;
};

// A double in its shortest form that reads back to the same value, with ".0"
// on whole numbers and exponent form below 0.0001 ("1e-05").
std::string formatLayoutNumber(double value);

} // namespace glyphora
