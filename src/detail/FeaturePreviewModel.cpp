#include "detail/FeaturePreviewModel.h"

#include "foundation/CollectionAlgorithms.h"
#include "foundation/LogWrapper.h"
#include "foundation/Localization.h"
#include "foundation/Support.h"
#include "foundation/UnicodeScalars.h"
#include "parsing/AATFeature.h"

#include <map>
#include <set>
#include <utility>

namespace glyphora {

namespace {

using Slot = FeaturePreviewModel::Slot;
using SlotSequence = FeaturePreviewModel::SlotSequence;

// Appends the sequences not yet in `into`, keeping their order.
void appendDistinct(std::vector<SlotSequence>& into, std::set<SlotSequence>& seen, std::vector<SlotSequence> sequences)
{
    for (SlotSequence& sequence : sequences)
        if (seen.insert(sequence).second)
            into.push_back(std::move(sequence));
}

std::string text(const std::vector<char32_t>& characters, std::string_view separator = {})
{
    std::string result;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        if (index > 0)
            result += separator;
        appendUTF8(result, characters[index]);
    }
    return result;
}

} // namespace

FeaturePreviewModel::FeaturePreviewModel(std::shared_ptr<const FeaturesDataSource> dataSource, DisplayFeature feature,
                                         FeaturesDataSource::ScriptQuery query)
    : dataSource_(std::move(dataSource)), feature_(std::move(feature)), query_(std::move(query))
{
}

void FeaturePreviewModel::loadSamples()
{
    samples_ = groupByOutput(dataSource_->substitutions(feature_, query_), maximumSamples, feature_);
}

std::vector<FeaturePreviewModel::SampleGroup> FeaturePreviewModel::groupByOutput(
    std::vector<GSUB::ExpandedSubstitution> substitutions, std::size_t limit, const DisplayFeature& feature)
{
    std::vector<SampleGroup> groups;
    std::map<GSUB::Glyphs, std::size_t> groupOfOutput;
    std::size_t leftOut = 0;
    for (GSUB::ExpandedSubstitution& substitution : substitutions) {
        const auto found = groupOfOutput.find(substitution.output);
        if (found != groupOfOutput.end()) {
            groups[found->second].push_back(std::move(substitution));
            continue;
        }
        if (groups.size() >= limit) {
            ++leftOut;
            continue;
        }
        groupOfOutput.emplace(substitution.output, groups.size());
        groups.push_back({std::move(substitution)});
    }
    if (leftOut > 0)
        Support::logger().warning({"Feature has more samples than shown", feature.rawValue(),
                                   static_cast<std::int64_t>(limit), static_cast<std::int64_t>(leftOut)});
    return groups;
}

DisplayConfig FeaturePreviewModel::previewConfig(DisplayConfig config, const DisplayFeature& feature)
{
    config.alignment = DisplayConfig::Alignment::left;
    config.pointSize = pointSize;
    config.compareItem.reset();
    config.tracking = 0;
    config.features.enable(feature);
    return config;
}

DisplayConfig FeaturePreviewModel::cellConfig(DisplayConfig previewConfig, double sizeScale)
{
    previewConfig.alignment = DisplayConfig::Alignment::center;
    if (previewConfig.options.contains(DisplayOptions::autoSize))
        previewConfig.pointSize *= sizeScale;
    return previewConfig;
}

std::vector<std::uint16_t> FeaturePreviewModel::cellGlyphs(const SampleGroup& group)
{
    if (group.empty() || group.front().output.empty())
        return {0};
    return group.front().output;
}

std::vector<SlotSequence> FeaturePreviewModel::inputSequences(const SampleGroup& group)
{
    std::vector<SlotSequence> sequences;
    std::set<SlotSequence> seen;
    for (const GSUB::ExpandedSubstitution& substitution : group)
        appendDistinct(sequences, seen, {SlotSequence(substitution.input.begin(), substitution.input.end())});
    return sequences;
}

std::vector<SlotSequence> FeaturePreviewModel::contextSequences(const SampleGroup& group, bool before)
{
    std::vector<SlotSequence> sequences;
    std::set<SlotSequence> seen;
    for (const GSUB::ExpandedSubstitution& substitution : group) {
        GSUB::GlyphSets positions = before ? substitution.backtrack : substitution.lookahead;
        if (positions.empty())
            continue;
        // The backtrack is stored nearest first; menus read left to right.
        if (before)
            std::reverse(positions.begin(), positions.end());
        std::vector<std::vector<Slot>> slots;
        for (const GSUB::GlyphSet& position : positions) {
            if (!position) {
                slots.push_back({std::nullopt});
                continue;
            }
            slots.emplace_back(position->begin(), position->end());
        }
        appendDistinct(sequences, seen, cartesianProduct(slots, combinationLimit));
    }
    return sequences;
}

std::string FeaturePreviewModel::glyphLabel(const Slot& slot) const
{
    if (!slot)
        return tr("detail.features.substitution.any-glyph", "Any Glyph", "Any glyph matches");
    const std::vector<std::string>& names = dataSource_->glyphNames();
    const std::string name = *slot < names.size()
        ? names[*slot]
        : tr("detail.features.substitution.unnamed", "Unnamed", "A glyph does not have a corresponding name");
    const std::vector<std::string> characters = dataSource_->characters(*slot);
    std::string label;
    if (characters.empty())
        appendUTF8(label, fallbackChar);
    else
        label = characters.front();
    return label + "   (" + name + ", " + std::to_string(*slot) + ")";
}

FeaturePreviewModel::CopyItems FeaturePreviewModel::copyItems(const ReverseCharLookup::CharLookup& lookup) const
{
    CopyItems items;
    std::vector<char32_t> all = lookup.backtrack;
    all.insert(all.end(), lookup.input.begin(), lookup.input.end());
    all.insert(all.end(), lookup.lookahead.begin(), lookup.lookahead.end());
    if (std::find(all.begin(), all.end(), fallbackChar) != all.end())
        return items;
    items.sample = text(all);
    items.requiredFeatures.push_back(feature_);
    for (const DisplayFeature& feature : lookup.features)
        if (std::find(items.requiredFeatures.begin(), items.requiredFeatures.end(), feature)
            == items.requiredFeatures.end())
            items.requiredFeatures.push_back(feature);
    return items;
}

std::optional<FeaturePreviewModel::ContextMenu> FeaturePreviewModel::contextMenu(std::size_t index) const
{
    if (index >= samples_.size())
        return std::nullopt;
    const SampleGroup& group = samples_[index];
    const GSUB::ExpandedSubstitution& first = group.front();
    const std::optional<ReverseCharLookup::CharLookup> lookup =
        dataSource_->charLookup(first.input, first.backtrack, first.lookahead, query_);
    if (!lookup) {
        Support::logger().error({"Could not get reverse lookup", feature_.rawValue()});
        return std::nullopt;
    }
    ContextMenu menu;
    menu.header = text(lookup->input, " ");
    menu.contextBefore = contextSequences(group, true);
    menu.inputs = inputSequences(group);
    menu.output = SlotSequence(first.output.begin(), first.output.end());
    menu.contextAfter = contextSequences(group, false);
    menu.copy = copyItems(*lookup);
    return menu;
}

} // namespace glyphora
