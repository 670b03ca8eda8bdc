#pragma once
// How font lists turn stored fonts into displayable FontItems: one at once,
// or many in the background with the answer on the main queue. The font
// provider is the one implementation the program uses.

#include "library/FontItem.h"
#include "storage/ManagedFont.h"

#include <functional>
#include <optional>
#include <vector>

namespace glyphora {

class FontItemConverter {
public:
    using Completion = std::function<void(std::vector<FontItem>)>;

    virtual ~FontItemConverter() = default;

    // The item of one stored font; none when it cannot be loaded. May open
    // the font's file on the calling thread (the main thread).
    virtual std::optional<FontItem> getFontItem(const ManagedFont& font) = 0;
    // Returns at once; `then` runs later on the main queue with the items.
    virtual void preload(const std::vector<ManagedFont>& fonts, Completion then) = 0;
};

} // namespace glyphora
