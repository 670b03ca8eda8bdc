#pragma once
// What the Features tab shows under one feature's row: the feature's
// substitutions grouped into one sample per distinct output glyph sequence,
// in the order the outputs first appear, and, for a sample's menu, its input
// and context sequences, glyph labels and the text to copy.
//
// A feature shows at most maximumSamples samples: a crafted GSUB can expand
// to far more outputs than anyone can look at, and each sample becomes a
// cell. What lies beyond is left out with a warning.
//
// Made and loaded (loadSamples) on the tab's loading queue, then used on the
// main thread only.

#include "detail/FeaturesDataSource.h"
#include "parsing/DisplayFeature.h"
#include "parsing/GSUB.h"
#include "preview/DisplayConfig.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class FeaturePreviewModel {
public:
    using SampleGroup = std::vector<GSUB::ExpandedSubstitution>;
    // A glyph slot; none stands for any glyph.
    using Slot = std::optional<GSUB::GlyphID>;
    using SlotSequence = std::vector<Slot>;

    static constexpr std::size_t maximumSamples = 10000;
    // Context sequences offered per substitution.
    static constexpr std::size_t combinationLimit = 100;
    static constexpr char32_t fallbackChar = U'\uFFFD';
    // The preview's point size, whatever the pane's.
    static constexpr double pointSize = 30;

    // What the copy part of a sample's menu offers.
    struct CopyItems {
        // The text to type (context before, input, context after); none
        // when some glyph has no character ("Could not determine ...").
        std::optional<std::string> sample;
        // The preview's feature, then the lookup's, each once.
        std::vector<DisplayFeature> requiredFeatures;
    };

    // A sample's context menu, top to bottom.
    struct ContextMenu {
        std::string header;                        // input characters joined by spaces
        std::vector<SlotSequence> contextBefore;   // empty: no "Context Before" item
        std::vector<SlotSequence> inputs;
        SlotSequence output;
        std::vector<SlotSequence> contextAfter;    // empty: no "Context After" item
        CopyItems copy;
    };

    // `query` is the script and language system the tab loads for.
    FeaturePreviewModel(std::shared_ptr<const FeaturesDataSource> dataSource, DisplayFeature feature,
                        FeaturesDataSource::ScriptQuery query);

    const DisplayFeature& feature() const { return feature_; }
    const FeaturesDataSource& dataSource() const { return *dataSource_; }
    const FeaturesDataSource::ScriptQuery& query() const { return query_; }

    // Reads the substitutions and groups them; the loader calls it once,
    // right after making the model.
    void loadSamples();
    const std::vector<SampleGroup>& samples() const { return samples_; }

    // The substitutions grouped by output, first appearance first, at most
    // `limit` groups (a warning naming `feature` when more would follow).
    static std::vector<SampleGroup> groupByOutput(std::vector<GSUB::ExpandedSubstitution> substitutions,
                                                  std::size_t limit, const DisplayFeature& feature);

    // The configuration previews of `feature` draw with: left aligned, 30
    // points, nothing compared, no tracking, the feature switched on.
    static DisplayConfig previewConfig(DisplayConfig config, const DisplayFeature& feature);
    // The configuration of one sample cell: centred, and with the auto-size
    // option the point size times `sizeScale`.
    static DisplayConfig cellConfig(DisplayConfig previewConfig, double sizeScale);
    // The glyphs a sample cell shows: its first output, glyph 0 for none.
    static std::vector<std::uint16_t> cellGlyphs(const SampleGroup& group);

    // Each distinct input sequence of the group, first appearance first.
    static std::vector<SlotSequence> inputSequences(const SampleGroup& group);
    // The context sequences before (backtrack read left to right) or after
    // (lookahead) the input: per substitution the first combinationLimit
    // combinations of one slot per position, the last position fastest;
    // then each distinct sequence once.
    static std::vector<SlotSequence> contextSequences(const SampleGroup& group, bool before);

    // "<character>   (<name>, <glyph>)", or the any-glyph text.
    std::string glyphLabel(const Slot& slot) const;
    // The copy part for the characters and features of a reverse lookup.
    CopyItems copyItems(const ReverseCharLookup::CharLookup& lookup) const;
    // The menu of sample `index`; none when the text behind it cannot be
    // traced (no cmap, no GSUB, no language system), logged as an error.
    std::optional<ContextMenu> contextMenu(std::size_t index) const;

private:
    std::shared_ptr<const FeaturesDataSource> dataSource_;
    DisplayFeature feature_;
    FeaturesDataSource::ScriptQuery query_;
    std::vector<SampleGroup> samples_;
};

} // namespace glyphora
