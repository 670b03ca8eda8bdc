#pragma once
// The model behind the Features tab of the detail pane: for one face and one
// OpenType script and language system at a time, which features the face
// offers (grouped for display), which are on by default, what a feature
// substitutes, which characters a glyph stands for and which text makes a
// substitution's glyphs.
//
// The face's tables are read once each, on first need, under std::call_once:
// the character map, GSUB, GPOS, the features the face declares and the
// preview scale. A table that fails to read is logged once as a warning and
// then treated as absent. The face itself is touched only under one lock, as
// a FontFace serves one thread at a time.
//
// Every query that depends on the script and language system takes it as an
// argument, so that a loader on another thread works on the copy it was
// handed while the main thread picks another one. script()/setScript() hold
// the tab's current choice under a lock.
//
// Any thread.

#include "foundation/Identifier.h"
#include "parsing/DisplayFeature.h"
#include "parsing/FeatureGroup.h"
#include "parsing/GPOSParser.h"
#include "parsing/GSUB.h"
#include "parsing/GlyphExtractor.h"
#include "parsing/OpenType.h"
#include "parsing/RawFontFeature.h"
#include "parsing/ReverseCharLookup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphora {

class FontFace;
class FontItem;

class FeaturesDataSource {
public:
    struct ScriptQuery {
        OpenType::ScriptTag scriptTag = OpenType::ScriptTag::defaultValue();
        OpenType::LangSysTag langSysTag = OpenType::LangSysTag::defaultValue();

        // "DFLT" / "DFLT".
        static ScriptQuery defaultQuery() { return {}; }
        bool operator==(const ScriptQuery&) const = default;
    };

    using NameMap = std::unordered_map<DisplayFeature, std::string>;

    // The sources of a face's data; a face gives them through
    // sourcesOf(face), tests may give their own.
    struct Sources {
        std::function<std::optional<Parser::Bytes>(std::uint32_t tag)> table;
        std::function<std::uint32_t()> glyphCount;
        std::function<std::vector<RawFontFeature>()> rawFeatures;
        std::function<double()> glyphScale;
        std::string postScriptName;
    };
    // The face's tables, declared features and glyph scale, each read under
    // one lock shared by these functions.
    static Sources sourcesOf(std::shared_ptr<const FontFace> face);
    // The same through the item's own lock, which its previews share.
    static Sources sourcesOf(const FontItem& item);

    explicit FeaturesDataSource(std::shared_ptr<const FontFace> face);
    explicit FeaturesDataSource(const FontItem& item);
    explicit FeaturesDataSource(Sources sources);

    // The tab's current choice; "DFLT" / "DFLT" at first.
    ScriptQuery script() const;
    void setScript(const ScriptQuery& query);

    // Lazily read, each once (a failure included).
    std::shared_ptr<const GlyphExtractor::GlyphMap> glyphMap() const;
    std::shared_ptr<const GSUB> gsub() const;
    std::shared_ptr<const GPOSParser::GPOS> gpos() const;
    const std::vector<RawFontFeature>& rawFeatures() const;
    // Names the face gives its features, keyed by feature.
    const NameMap& nameMap() const;
    // The face's glyph names, entry g naming glyph g; empty when it has none.
    const std::vector<std::string>& glyphNames() const;
    // The factor previews scale their point size by (1 for ordinary faces).
    double sizeScale() const;

    // The script and language systems of GSUB, then GPOS, in table order:
    // per script its default language system first, then the others; each
    // pair once.
    std::vector<ScriptQuery> scriptQueries() const;
    static std::vector<ScriptQuery> queriesOf(const std::vector<OpenType::Script>& gsubScripts,
                                              const std::vector<OpenType::Script>& gposScripts);

    // The groups to show for the query, in display order, none empty.
    std::vector<FeatureGroup> featureGroups(const ScriptQuery& query) const;
    // The features the face applies when nothing is asked for.
    std::vector<DisplayFeature> defaultFeatures() const;

    // The expanded substitutions of the feature's GSUB lookups under the
    // query, lookup after lookup; empty when it has none there.
    std::vector<GSUB::ExpandedSubstitution> substitutions(const DisplayFeature& feature,
                                                          const ScriptQuery& query) const;
    // The characters the cmap maps to the glyph, each as one-scalar UTF-8
    // text, in cmap order.
    std::vector<std::string> characters(std::uint32_t glyph) const;
    // The text that makes the glyphs of a substitution under the query; none
    // without a cmap, a GSUB table or the query's language system in it.
    std::optional<ReverseCharLookup::CharLookup> charLookup(const GSUB::Glyphs& input, const GSUB::GlyphSets& backtrack,
                                                            const GSUB::GlyphSets& lookahead,
                                                            const ScriptQuery& query) const;

    // The language system of the query among the scripts, without fallback.
    static const OpenType::Script::LangSys* langSys(const std::vector<OpenType::Script>& scripts,
                                                    const ScriptQuery& query);

    // The twelve groups of the browser's catalogue, names localised, made
    // once per process.
    static const std::vector<FeatureGroup>& catalogue();
    // The raw value of every feature of the catalogue (229 of them).
    static const std::unordered_set<std::string>& catalogueTags();
    // The catalogue groups narrowed to the tags, in catalogue order, empty
    // groups kept.
    static std::vector<FeatureGroup> catalogueGroups(const std::unordered_set<std::string>& tags);
    // The OpenType grouping of two feature lists of one language system:
    // the catalogue groups of the GSUB tags, Misc (its features, then tags
    // outside every catalogue), then Positional (GPOS-only catalogue
    // features that shaping does not apply on its own); empty groups left
    // out.
    static std::vector<FeatureGroup> openTypeGroups(const std::vector<OpenType::Feature>& gsubFeatures,
                                                    const std::vector<OpenType::Feature>& gposFeatures);
    // One group per declared feature, for faces without layout tables.
    static std::vector<FeatureGroup> textEngineGroups(const std::vector<RawFontFeature>& features);
    static NameMap makeNameMap(const std::vector<RawFontFeature>& features);

private:
    template <typename T>
    struct Lazy {
        mutable std::once_flag flag;
        mutable T value{};
    };

    Sources sources_;
    mutable std::mutex scriptMutex_;
    ScriptQuery script_;

    Lazy<std::shared_ptr<const GlyphExtractor::GlyphMap>> glyphMap_;
    Lazy<std::shared_ptr<const GSUB>> gsub_;
    Lazy<std::shared_ptr<const GPOSParser::GPOS>> gpos_;
    Lazy<std::vector<RawFontFeature>> rawFeatures_;
    Lazy<NameMap> nameMap_;
    Lazy<double> sizeScale_;
    Lazy<std::vector<std::string>> glyphNames_;
};

} // namespace glyphora
