#include "storage/repos/FeatureStorage.h"

#include "storage/Database.h"
#include "storage/ManagedVarAxis.h"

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

void FeatureStorage::prefetch(const std::vector<ManagedFont>& fonts)
{
    std::vector<ObjectKey> keys;
    keys.reserve(fonts.size());
    for (const auto& font : fonts)
        keys.push_back(font.key);
    Database& database = *repo_.db();
    auto features = database.listKeysOf(ManagedFont::features, keys);
    const auto axes = database.listKeysOf(ManagedFont::variationAxes, keys);
    for (const auto key : keys) {
        auto found = features.find(key);
        held_[key] = found != features.end() ? std::move(found->second) : std::vector<ObjectKey>();
        variable_[key] = axes.contains(key);
    }
    prefetched_ = true;
}

const std::vector<ObjectKey>& FeatureStorage::heldKeys(const ManagedFont& font, std::vector<ObjectKey>& scratch)
{
    if (auto found = held_.find(font.key); found != held_.end())
        return found->second;
    scratch = repo_.db()->listKeys(ManagedFont::features, font.key);
    return scratch;
}

std::optional<ObjectKey> FeatureStorage::recordKey(const std::string& name)
{
    if (!prefetched_) {
        auto record = repo_.existingFeature(name);
        return record ? std::optional<ObjectKey>(record->key) : std::nullopt;
    }
    // After a prefetch each key's record is read once: the answers stand as
    // of that read, like the fonts' lists.
    auto found = records_.find(name);
    if (found == records_.end()) {
        auto record = repo_.existingFeature(name);
        found = records_.emplace(name, record ? std::optional<ObjectKey>(record->key) : std::nullopt).first;
    }
    return found->second;
}

bool FeatureStorage::holds(const ManagedFont& font, const std::string& name)
{
    const auto record = recordKey(name);
    if (!record)
        return false;
    std::vector<ObjectKey> scratch;
    const auto& held = heldKeys(font, scratch);
    return std::find(held.begin(), held.end(), *record) != held.end();
}

bool FeatureStorage::isVariable(const ManagedFont& font)
{
    if (auto found = variable_.find(font.key); found != variable_.end())
        return found->second;
    return !repo_.db()->listKeys(ManagedFont::variationAxes, font.key).empty();
}

int FeatureStorage::featureCount(const ManagedFont& font)
{
    // The face's list is read once (or taken from the prefetch); each key's
    // record comes from the repository's cache (or the prefetch's).
    std::vector<ObjectKey> scratch;
    const auto& held = heldKeys(font, scratch);
    auto holds = [&](const std::string& name) {
        const auto record = recordKey(name);
        return record && std::find(held.begin(), held.end(), *record) != held.end();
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
