#pragma once
// Something that writes itself onto a pasteboard: the formats it offers and
// the payload of each. A file promise wraps one so that the program's own
// drop targets still recognise a drag that also carries files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;
    // The formats offered now, in order.
    virtual std::vector<std::string> writableTypes() const = 0;
    // The payload for one of them; none for a format it does not write.
    virtual std::optional<std::vector<std::uint8_t>> pasteboardPropertyList(const std::string& type) const = 0;
};

} // namespace glyphora
