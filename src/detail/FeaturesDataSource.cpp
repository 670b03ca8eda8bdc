#include "detail/FeaturesDataSource.h"

#include "foundation/Error.h"
#include "foundation/LogWrapper.h"
#include "foundation/LoggableText.h"
#include "foundation/Localization.h"
#include "foundation/Support.h"
#include "parsing/AATFeature.h"
#include "parsing/AATFeatureType.h"
#include "parsing/DataReader.h"
#include "parsing/DecimalText.h"
#include "parsing/DisplayFeatures.h"
#include "parsing/FeatureExtractor.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/GSUBParser.h"
#include "library/FontItem.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace glyphora {

namespace {

constexpr std::uint32_t cmapTag = FontFace::tag("cmap");
constexpr std::uint32_t gsubTag = FontFace::tag("GSUB");
constexpr std::uint32_t gposTag = FontFace::tag("GPOS");

std::string errorText(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const ErrorBase*>(&error))
        return ours->message();
    return error.what();
}

void warnUnreadable(const char* what, const std::string& postScriptName, const std::exception& error)
{
    Support::logger().warning({what, loggableText(postScriptName), errorText(error)});
}

// A subgroup list without the subgroups left empty.
std::vector<std::vector<DisplayFeature>> withoutEmpty(std::vector<std::vector<DisplayFeature>> subGroups)
{
    std::erase_if(subGroups, [](const auto& subGroup) { return subGroup.empty(); });
    return subGroups;
}

bool isEmpty(const FeatureGroup& group)
{
    for (const auto& subGroup : group.subGroups)
        if (!subGroup.empty())
            return false;
    return true;
}

// The registered features shaping applies on its own (required and special),
// which a row could not switch.
bool isAutomatic(const DisplayFeature& feature)
{
    const std::optional<OTFeature> ot = feature.otFeature();
    return ot && (ot->usage() == OTFeature::Usage::required || ot->usage() == OTFeature::Usage::automatic);
}

// Tags that parse as registered, numbered or custom OpenType features (the
// two-number AAT form is not an OpenType tag).
std::optional<DisplayFeature> openTypeFeature(std::string_view tag)
{
    std::optional<DisplayFeature> feature = DisplayFeature::fromRawValue(tag);
    if (feature && feature->kind() == DisplayFeature::Kind::aat)
        return std::nullopt;
    return feature;
}

bool isQuotedTag(const std::string& name)
{
    return name.size() == 6 && name.front() == '\'' && name.back() == '\'';
}

constexpr std::int64_t stylisticAlternativesType = 35;
constexpr std::int64_t characterAlternativesType = 17;

} // namespace

FeaturesDataSource::Sources FeaturesDataSource::sourcesOf(std::shared_ptr<const FontFace> face)
{
    // One FontFace serves one thread at a time: every reader below takes this lock.
    auto lock = std::make_shared<std::mutex>();
    Sources sources;
    sources.postScriptName = face->postScriptName();
    sources.table = [face, lock](std::uint32_t tag) {
        std::lock_guard guard(*lock);
        return face->copyTable(tag);
    };
    sources.glyphCount = [face, lock] {
        std::lock_guard guard(*lock);
        return static_cast<std::uint32_t>(face->glyphCount());
    };
    sources.rawFeatures = [face, lock] {
        std::lock_guard guard(*lock);
        return FeatureExtractor::transformFeatures(*face);
    };
    sources.glyphScale = [face, lock] {
        std::lock_guard guard(*lock);
        return FontDataExtractor(face).glyphScale();
    };
    return sources;
}

FeaturesDataSource::Sources FeaturesDataSource::sourcesOf(const FontItem& item)
{
    Sources sources;
    sources.postScriptName = item.cached().postScriptName;
    if (!item.hasFont())
        return sources;
    sources.table = [item](std::uint32_t tag) { return item.withFont([&](const FontFace& face) { return face.copyTable(tag); }); };
    sources.glyphCount = [item] {
        return item.withFont([](const FontFace& face) { return static_cast<std::uint32_t>(face.glyphCount()); });
    };
    sources.rawFeatures = [item] {
        return item.withFont([](const FontFace& face) { return FeatureExtractor::transformFeatures(face); });
    };
    // The extractor wants a face of its own to keep; it is read once.
    sources.glyphScale = [descriptor = item.descriptor()] {
        return FontDataExtractor(std::make_shared<const FontFace>(descriptor.file, descriptor.faceIndex)).glyphScale();
    };
    return sources;
}

FeaturesDataSource::FeaturesDataSource(const FontItem& item) : FeaturesDataSource(sourcesOf(item)) {}

FeaturesDataSource::FeaturesDataSource(std::shared_ptr<const FontFace> face) : FeaturesDataSource(sourcesOf(std::move(face)))
{
}

FeaturesDataSource::FeaturesDataSource(Sources sources) : sources_(std::move(sources)) {}

FeaturesDataSource::ScriptQuery FeaturesDataSource::script() const
{
    std::lock_guard guard(scriptMutex_);
    return script_;
}

void FeaturesDataSource::setScript(const ScriptQuery& query)
{
    std::lock_guard guard(scriptMutex_);
    script_ = query;
}

std::shared_ptr<const GlyphExtractor::GlyphMap> FeaturesDataSource::glyphMap() const
{
    std::call_once(glyphMap_.flag, [this] {
        try {
            std::optional<Parser::Bytes> table = sources_.table(cmapTag);
            if (!table)
                throw OpenType::ParseFailure::tableNotFound("cmap");
            auto buffer = std::make_shared<const Parser::Bytes>(std::move(*table));
            glyphMap_.value = std::make_shared<const GlyphExtractor::GlyphMap>(
                GlyphExtractor::glyphMap(buffer, sources_.glyphCount()));
        } catch (const std::exception& error) {
            warnUnreadable("Could not get glyphmap", sources_.postScriptName, error);
        }
    });
    return glyphMap_.value;
}

std::shared_ptr<const GSUB> FeaturesDataSource::gsub() const
{
    std::call_once(gsub_.flag, [this] {
        try {
            gsub_.value = std::make_shared<const GSUB>(GSUBParser().parse(sources_.table(gsubTag)));
        } catch (const std::exception& error) {
            warnUnreadable("Could not get gsub", sources_.postScriptName, error);
        }
    });
    return gsub_.value;
}

std::shared_ptr<const GPOSParser::GPOS> FeaturesDataSource::gpos() const
{
    std::call_once(gpos_.flag, [this] {
        try {
            gpos_.value = std::make_shared<const GPOSParser::GPOS>(GPOSParser().parse(sources_.table(gposTag)));
        } catch (const std::exception& error) {
            warnUnreadable("Could not get gpos", sources_.postScriptName, error);
        }
    });
    return gpos_.value;
}

const std::vector<RawFontFeature>& FeaturesDataSource::rawFeatures() const
{
    std::call_once(rawFeatures_.flag, [this] {
        if (sources_.rawFeatures)
            rawFeatures_.value = sources_.rawFeatures();
    });
    return rawFeatures_.value;
}

const FeaturesDataSource::NameMap& FeaturesDataSource::nameMap() const
{
    std::call_once(nameMap_.flag, [this] { nameMap_.value = makeNameMap(rawFeatures()); });
    return nameMap_.value;
}

double FeaturesDataSource::sizeScale() const
{
    std::call_once(sizeScale_.flag, [this] {
        sizeScale_.value = 1.0;
        if (!sources_.glyphScale)
            return;
        try {
            sizeScale_.value = sources_.glyphScale();
        } catch (const std::exception& error) {
            warnUnreadable("Could not get glyph scale", sources_.postScriptName, error);
        }
    });
    return sizeScale_.value;
}

const std::vector<std::string>& FeaturesDataSource::glyphNames() const
{
    std::call_once(glyphNames_.flag, [this] {
        const GlyphExtractor::TableLoader load = [this](std::uint32_t tag) -> Parser::Buffer {
            try {
                if (std::optional<Parser::Bytes> table = sources_.table(tag))
                    return std::make_shared<const Parser::Bytes>(std::move(*table));
            } catch (const std::exception& error) {
                warnUnreadable("Could not get glyph names", sources_.postScriptName, error);
            }
            return nullptr;
        };
        glyphNames_.value = GlyphExtractor::getGlyphNames(load, sources_.postScriptName);
    });
    return glyphNames_.value;
}

FeaturesDataSource::NameMap FeaturesDataSource::makeNameMap(const std::vector<RawFontFeature>& features)
{
    NameMap names;
    auto put = [&](const DisplayFeature& key, const std::string& name) { names.insert_or_assign(key, name); };
    for (const RawFontFeature& feature : features) {
        if (feature.isOpenType) {
            const std::optional<DisplayFeature> key = openTypeFeature(feature.id);
            if (key && !isQuotedTag(feature.name))
                put(*key, feature.name);
            continue;
        }
        const std::optional<std::int64_t> type = parseDecimalInteger(feature.id);
        if (!type)
            continue;
        for (const RawFontFeature::Selector& selector : feature.selectors) {
            put(DisplayFeature::aat(AATFeature{*type, selector.id}), selector.name);
            // The "on" selectors of stylistic set n are 2n (the odd ones turn it off).
            if (*type == stylisticAlternativesType && selector.id >= 2 && selector.id <= 40 && selector.id % 2 == 0)
                put(DisplayFeature::otr(OTFeature::Ranged::ss(selector.id / 2)), selector.name);
            if (*type == characterAlternativesType && selector.id != 0)
                put(DisplayFeature::otr(OTFeature::Ranged::cv(selector.id)), selector.name);
        }
    }
    return names;
}

std::vector<FeaturesDataSource::ScriptQuery> FeaturesDataSource::scriptQueries() const
{
    static const std::vector<OpenType::Script> none;
    const auto gsubTable = gsub();
    const auto gposTable = gpos();
    return queriesOf(gsubTable ? gsubTable->scripts : none, gposTable ? gposTable->scripts : none);
}

std::vector<FeaturesDataSource::ScriptQuery> FeaturesDataSource::queriesOf(
    const std::vector<OpenType::Script>& gsubScripts, const std::vector<OpenType::Script>& gposScripts)
{
    std::vector<ScriptQuery> queries;
    auto add = [&](const ScriptQuery& query) {
        if (std::find(queries.begin(), queries.end(), query) == queries.end())
            queries.push_back(query);
    };
    for (const auto* scripts : {&gsubScripts, &gposScripts})
        for (const OpenType::Script& script : *scripts) {
            if (script.defaultLangSys)
                add({script.tag, OpenType::LangSysTag::defaultValue()});
            for (const OpenType::Script::LangSys& langSys : script.others)
                add({script.tag, langSys.langSysTag});
        }
    return queries;
}

const OpenType::Script::LangSys* FeaturesDataSource::langSys(const std::vector<OpenType::Script>& scripts,
                                                            const ScriptQuery& query)
{
    const auto script = std::find_if(scripts.begin(), scripts.end(),
                                     [&](const OpenType::Script& each) { return each.tag == query.scriptTag; });
    if (script == scripts.end())
        return nullptr;
    if (query.langSysTag == OpenType::LangSysTag::defaultValue())
        return script->defaultLangSys ? &*script->defaultLangSys : nullptr;
    for (const OpenType::Script::LangSys& langSys : script->others)
        if (langSys.langSysTag == query.langSysTag)
            return &langSys;
    return nullptr;
}

std::vector<FeatureGroup> FeaturesDataSource::catalogueGroups(const std::unordered_set<std::string>& tags)
{
    std::vector<FeatureGroup> groups;
    for (const FeatureGroup& group : catalogue())
        groups.push_back(group.groups(tags));
    return groups;
}

std::vector<FeatureGroup> FeaturesDataSource::openTypeGroups(const std::vector<OpenType::Feature>& gsubFeatures,
                                                             const std::vector<OpenType::Feature>& gposFeatures)
{
    std::unordered_set<std::string> gsubTags;
    for (const OpenType::Feature& feature : gsubFeatures)
        gsubTags.insert(feature.tag);

    std::vector<FeatureGroup> groups = catalogueGroups(gsubTags);

    // Tags outside the catalogue and the registry go to Misc's second subgroup,
    // in the order of the table's feature list.
    std::vector<DisplayFeature> custom;
    std::unordered_set<std::string> seenCustom;
    for (const OpenType::Feature& feature : gsubFeatures) {
        const std::optional<DisplayFeature> parsed = openTypeFeature(feature.tag);
        if (parsed && parsed->kind() == DisplayFeature::Kind::otCustom && seenCustom.insert(feature.tag).second)
            custom.push_back(*parsed);
    }
    std::vector<DisplayFeature> miscFeatures;
    for (const auto& subGroup : FeatureGroup::misc().groups(gsubTags).subGroups)
        miscFeatures.insert(miscFeatures.end(), subGroup.begin(), subGroup.end());
    groups.push_back(FeatureGroup{FeatureGroup::misc().displayName, {std::move(miscFeatures), std::move(custom)}});

    // A feature in both tables is listed through GSUB only.
    std::unordered_set<std::string> gposOnly;
    for (const OpenType::Feature& feature : gposFeatures)
        if (!gsubTags.contains(feature.tag))
            gposOnly.insert(feature.tag);
    FeatureGroup positional{tr("typography.positional", "Positional", "Group name for Positional features"), {}};
    for (const FeatureGroup& group : catalogueGroups(gposOnly))
        for (std::vector<DisplayFeature> subGroup : group.subGroups) {
            std::erase_if(subGroup, isAutomatic);
            if (!subGroup.empty())
                positional.subGroups.push_back(std::move(subGroup));
        }
    groups.push_back(std::move(positional));

    std::erase_if(groups, isEmpty);
    return groups;
}

std::vector<FeatureGroup> FeaturesDataSource::textEngineGroups(const std::vector<RawFontFeature>& features)
{
    std::vector<FeatureGroup> groups;
    for (const RawFontFeature& feature : features) {
        if (feature.isOpenType) {
            const std::optional<DisplayFeature> parsed = openTypeFeature(feature.id);
            if (!parsed) {
                Support::logger().warning({"Unknown OpenType feature", feature.description()});
                continue;
            }
            groups.push_back(FeatureGroup{parsed->displayName(), {{*parsed}}});
            continue;
        }
        const std::optional<std::int64_t> type = parseDecimalInteger(feature.id);
        if (!type)
            continue;
        std::vector<DisplayFeature> settings;
        for (const RawFontFeature::Selector& selector : feature.selectors) {
            const std::optional<AATSelector> known = AATFeature::selector(*type, selector.id);
            if (known && !known->isListed())
                continue;
            settings.push_back(DisplayFeature::aat(AATFeature{*type, selector.id}));
        }
        groups.push_back(FeatureGroup{feature.name, withoutEmpty({std::move(settings)})});
    }
    std::erase_if(groups, isEmpty);
    return groups;
}

std::vector<FeatureGroup> FeaturesDataSource::featureGroups(const ScriptQuery& query) const
{
    const auto gsubTable = gsub();
    const auto gposTable = gpos();
    if (!gsubTable && !gposTable)
        return textEngineGroups(rawFeatures());
    static const std::vector<OpenType::Feature> none;
    const OpenType::Script::LangSys* gsubLangSys = gsubTable ? langSys(gsubTable->scripts, query) : nullptr;
    const OpenType::Script::LangSys* gposLangSys = gposTable ? langSys(gposTable->scripts, query) : nullptr;
    return openTypeGroups(gsubLangSys ? gsubLangSys->features : none, gposLangSys ? gposLangSys->features : none);
}

std::vector<DisplayFeature> FeaturesDataSource::defaultFeatures() const
{
    if (gsub())
        return DisplayFeatures::defaultOnFeatures();
    std::vector<DisplayFeature> defaults;
    for (const RawFontFeature& feature : rawFeatures()) {
        if (feature.isOpenType) {
            for (const RawFontFeature::Selector& selector : feature.selectors)
                if (selector.isDefault && selector.id == 1)
                    if (const std::optional<DisplayFeature> parsed = openTypeFeature(feature.id))
                        defaults.push_back(*parsed);
            continue;
        }
        const std::optional<std::int64_t> type = parseDecimalInteger(feature.id);
        if (!type)
            continue;
        for (const RawFontFeature::Selector& selector : feature.selectors)
            if (selector.isDefault)
                defaults.push_back(DisplayFeature::aat(AATFeature{*type, selector.id}));
    }
    return defaults;
}

std::vector<GSUB::ExpandedSubstitution> FeaturesDataSource::substitutions(const DisplayFeature& feature,
                                                                          const ScriptQuery& query) const
{
    const auto table = gsub();
    if (!table)
        return {};
    const OpenType::Script::LangSys* resolved = langSys(table->scripts, query);
    if (!resolved)
        return {};
    for (const OpenType::Feature& record : resolved->features)
        if (record.tag == feature.rawValue())
            return table->expandedSubstitutions(record.lookupIndices);
    return {};
}

std::vector<std::string> FeaturesDataSource::characters(std::uint32_t glyph) const
{
    std::vector<std::string> result;
    const auto map = glyphMap();
    if (!map)
        return result;
    const auto found = map->find(glyph);
    if (found == map->end())
        return result;
    for (const GlyphExtractor::CharGlyph& pair : found->second)
        if (std::optional<std::string> text = DataReader::text(pair.character))
            result.push_back(std::move(*text));
    return result;
}

std::optional<ReverseCharLookup::CharLookup> FeaturesDataSource::charLookup(const GSUB::Glyphs& input,
                                                                            const GSUB::GlyphSets& backtrack,
                                                                            const GSUB::GlyphSets& lookahead,
                                                                            const ScriptQuery& query) const
{
    const auto map = glyphMap();
    const auto table = gsub();
    if (!map || !table)
        return std::nullopt;
    const OpenType::Script::LangSys* resolved = langSys(table->scripts, query);
    if (!resolved)
        return std::nullopt;
    std::vector<OpenType::Feature> features;
    for (const OpenType::Feature& feature : resolved->features)
        if (catalogueTags().contains(feature.tag))
            features.push_back(feature);
    ReverseCharLookup lookup(map, table, std::move(features));
    return lookup.resolve(GSUB::ExpandedSubstitution{input, {}, backtrack, lookahead});
}

} // namespace glyphora
