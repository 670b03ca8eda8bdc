#pragma once
// A set of stored fonts that fonts can be added to and removed from: a
// grid's own selection (FontSet) or the Quick Collection, where adding
// attaches the tag. Fonts are told apart by id. Main thread.

#include "storage/ManagedFont.h"

#include <vector>

namespace glyphora {

class Container;

class FontCollecting {
public:
    virtual ~FontCollecting() = default;

    virtual void add(const std::vector<ManagedFont>& fonts) = 0;
    virtual void remove(const std::vector<ManagedFont>& fonts) = 0;
    virtual void clear() = 0;
    virtual bool contains(const ManagedFont& font) const = 0;
    // True only when the set surely holds no font: a grid asks before it
    // reads each shown row's font to test it.
    virtual bool isEmpty() const { return false; }
    // The fonts behind the container that the set holds, in container order.
    virtual std::vector<ManagedFont> fonts(const Container& container) const = 0;

    // Removes the fonts when the set holds every one of them, else adds them.
    void toggle(const std::vector<ManagedFont>& fonts);
    // Removes every font behind the container; others stay.
    void removeAll(const Container& container);
};

} // namespace glyphora
