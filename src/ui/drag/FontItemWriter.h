#pragma once
// Font item descriptors as a pasteboard writer: one format,
// "com.tallowmere.glyphora.FontItem", with the payload of all descriptors.
// What a file promise of a font drag wraps.

#include "ui/drag/FontItemDescriptor.h"
#include "ui/drag/PasteboardWriting.h"

#include <vector>

namespace glyphora {

class FontItemWriter final : public PasteboardWriting {
public:
    explicit FontItemWriter(std::vector<FontItemDescriptor> items) : items_(std::move(items)) {}

    const std::vector<FontItemDescriptor>& items() const { return items_; }

    std::vector<std::string> writableTypes() const override;
    std::optional<std::vector<std::uint8_t>> pasteboardPropertyList(const std::string& type) const override;

private:
    std::vector<FontItemDescriptor> items_;
};

} // namespace glyphora
