#pragma once
// The settings of a font preview, a plain value that every preview keeps a
// copy of. So far it holds the sample text, the typographic features and
// what the variation and palette rows write: the axis settings and the
// palette choice.

#include "parsing/DisplayFeatures.h"
#include "preview/DisplayPalette.h"
#include "preview/DisplayVariation.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <variant>

namespace glyphora {

// What a preview shows.
struct DisplayContent {
    struct Text {
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };

    std::variant<Text> value;

    static DisplayContent text(std::string text) { return DisplayContent{Text{std::move(text)}}; }

    friend bool operator==(const DisplayContent&, const DisplayContent&) = default;
};

struct DisplayConfig {
    DisplayContent content = DisplayContent::text(std::string());
    DisplayFeatures features = DisplayFeatures::standard();
    // At most one setting per axis: write them through setVariation().
    std::unordered_set<DisplayVariation> variations;
    std::optional<DisplayPalette> palette;

    // Puts `variation` in place of any setting of the same axis.
    void setVariation(const DisplayVariation& variation)
    {
        std::erase_if(variations, [&](const DisplayVariation& old) { return old.id == variation.id; });
        variations.insert(variation);
    }
};

} // namespace glyphora
