#include "storage/FeatureStorage.h"

#include "storage/Database.h"

#include <algorithm>
#include <unordered_set>

namespace glyphora {

namespace {

std::string key(std::string_view raw) { return std::string(raw); }

} // namespace

FeatureStorage::FeatureStorage(FeatureRepo repo) : repo_(std::move(repo)) {}

const std::vector<std::string>& FeatureStorage::formatKeys()
{
    using Format = FontFormat;
    static const std::vector<std::string> keys = {
        key(Format::rawValue(Format::Outline::TrueType)),
        key(Format::rawValue(Format::Outline::CompactFontFormat)),
        key(Format::rawValue(Format::TableType::OpenType)),
        key(Format::rawValue(Format::TableType::AppleAdvancedTypography)),
        key(Format::rawValue(Format::Display::bitmap)),
        key(Format::rawValue(Format::Display::color)),
        key(Format::rawValue(Format::Display::variable)),
        key(type1Key),
        key(woffKey),
        key(woff2Key),
        key(layoutFeaturesKey),
    };
    return keys;
}

std::vector<std::string> FeatureStorage::featureNames(const FontInfo& info)
{
    std::vector<std::string> names;
    if (!info.format.hasTables)
        names.push_back(key(type1Key));
    if (info.ext == FontExtension::woff)
        names.push_back(key(woffKey));
    if (info.ext == FontExtension::woff2)
        names.push_back(key(woff2Key));
    if ((info.features && !info.features->empty()) || !info.format.featureTypes.empty())
        names.push_back(key(layoutFeaturesKey));
    if (info.format.outline)
        names.push_back(key(FontFormat::rawValue(*info.format.outline)));
    for (auto table : info.format.tableTypes)
        names.push_back(key(FontFormat::rawValue(table)));
    for (auto display : info.format.display)
        names.push_back(key(FontFormat::rawValue(display)));

    std::unordered_set<FontFeature> features;
    if (info.features)
        features = *info.features;
    if (info.figures) {
        features.insert(FontFeature::figureSpacing(info.figures->spacing));
        features.insert(FontFeature::figureStyle(info.figures->style));
    }
    for (const auto& feature : features)
        names.push_back(key(feature.rawValue()));
    return names;
}

int FeatureStorage::featureCount(const ManagedFont& font)
{
    // The face's list is read once; each key's record comes from the repository's cache.
    const auto held = repo_.realm()->listKeys(ManagedFont::features, font.key);
    auto holds = [&](const std::string& name) {
        auto record = repo_.existingFeature(name);
        return record && std::find(held.begin(), held.end(), record->key) != held.end();
    };
    int count = static_cast<int>(held.size());
    for (const auto& name : formatKeys())
        if (holds(name))
            --count;
    using Spacing = FontFeature::FigureSpacing;
    using Style = FontFeature::FigureStyle;
    auto carries = [&](const FontFeature& feature) { return holds(key(feature.rawValue())); };
    if (carries(FontFeature::figureSpacing(Spacing::proportionalFigures)) ||
        carries(FontFeature::figureSpacing(Spacing::monospacedFigures)))
        --count;
    if (carries(FontFeature::figureStyle(Style::traditionalFigures)) ||
        carries(FontFeature::figureStyle(Style::liningFigures)))
        --count;
    return count;
}

} // namespace glyphora
