#pragma once
// The fonts that carry one tag as a set that fonts can be added to and
// taken from: adding attaches the tag in the store, removing detaches it.
// The overview's Quick Collection. Each change is one store write on the
// calling thread; the lists that show the tag follow through their own
// change notifications. Main thread only.

#include "library/FontCollecting.h"
#include "library/Tag.h"

#include <memory>

namespace glyphora {

class MainStorage;

class FontTagSet final : public FontCollecting {
public:
    // Holds the facade weakly: once it is gone the set is empty and changes nothing.
    FontTagSet(const std::shared_ptr<MainStorage>& storage, Tag tag);

    const Tag& tag() const { return tag_; }

    // Fonts that carry the tag already keep one copy of it.
    void add(const std::vector<ManagedFont>& fonts) override;
    void remove(const std::vector<ManagedFont>& fonts) override;
    // Takes the tag off every font that carries it.
    void clear() override;
    bool contains(const ManagedFont& font) const override;
    std::vector<ManagedFont> fonts(const Container& container) const override;

private:
    void change(const std::vector<ManagedFont>& fonts, bool attach);

    std::weak_ptr<MainStorage> storage_;
    Tag tag_;
};

} // namespace glyphora
