#include "ui/drag/FontItemWriter.h"

namespace glyphora {

std::vector<std::string> FontItemWriter::writableTypes() const
{
    if (items_.empty())
        return {};
    return {FontItemDescriptor::pasteboardType()};
}

std::optional<std::vector<std::uint8_t>> FontItemWriter::pasteboardPropertyList(const std::string& type) const
{
    if (items_.empty() || type != FontItemDescriptor::pasteboardType())
        return std::nullopt;
    return FontItemDescriptor::encodeItems(items_);
}

} // namespace glyphora
