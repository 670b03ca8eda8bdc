#pragma once
// A FontCollecting of its own: the ids of the fonts added, nothing stored.
// A grid's selection outside collection mode. Main thread.

#include "library/FontCollecting.h"

#include <string>
#include <unordered_set>

namespace glyphora {

class FontSet final : public FontCollecting {
public:
    void add(const std::vector<ManagedFont>& fonts) override;
    void remove(const std::vector<ManagedFont>& fonts) override;
    void clear() override { ids_.clear(); }
    bool contains(const ManagedFont& font) const override { return ids_.contains(font.id); }
    std::vector<ManagedFont> fonts(const Container& container) const override;

    const std::unordered_set<std::string>& ids() const { return ids_; }
    bool isEmpty() const override { return ids_.empty(); }

private:
    std::unordered_set<std::string> ids_;
};

} // namespace glyphora
