#pragma once
// Everything the program asks about one font face: its names, traits, glyph
// facts, languages, variation axes, naming-table strings, format, embedding
// permissions and its two digests. The importer makes one per face it reads
// and copies the answers into the stored record; the detail pane and the
// character map make their own.
//
// Nothing is read at creation. Each answer is computed on first use, from
// the face handle and the table readers, and then kept for the life of the
// object, so a caller pays only for what it reads: names cost no table
// parse, and glyphs are measured only for the preview scale of faces whose
// bounding box is oversized.
//
// No accessor throws. A face that cannot be read fully gives what could be
// read, the documented fallbacks for the rest, and a warning in the log.
//
// The extractor does no locking: use one instance from one thread at a time
// (separate instances, one per face, may run in parallel).

#include "foundation/Stat.h"
#include "parsing/FontEmbedRestrictionsExtractor.h"
#include "parsing/FontFormat.h"
#include "parsing/FontInfo.h"
#include "parsing/FontTrait.h"
#include "parsing/FontVarAxis.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

class FaceLanguageCache;
class FontFace;

class FontDataExtractor {
public:
    using EmbedRestrictions = FontEmbedRestrictionsExtractor::EmbedRestrictions;

    // The point size at which the font loader makes every face.
    static constexpr double defaultSize = 10;

    // `font` must not be null; `url` is the file that holds the face, `size`
    // the point size the creator chose for it.
    FontDataExtractor(std::shared_ptr<const FontFace> font, std::filesystem::path url, double size = defaultSize);
    // Over the file the face was opened from.
    explicit FontDataExtractor(std::shared_ptr<const FontFace> font);

    FontDataExtractor(const FontDataExtractor&) = delete;
    FontDataExtractor& operator=(const FontDataExtractor&) = delete;

    // The extractors of one file's faces may share one cache of languages,
    // so that faces sharing a character map have it read once. Set before
    // the languages are first read.
    void shareLanguages(std::shared_ptr<FaceLanguageCache> cache) { languageCache_ = std::move(cache); }

    const FontFace& font() const noexcept { return *font_; }
    const std::shared_ptr<const FontFace>& fontHandle() const noexcept { return font_; }
    const std::filesystem::path& url() const noexcept { return url_; }

    // The normalised weight, width and slant (-1...1, exactly 0 for regular,
    // normal width, upright).
    const FontTrait::Traits& traits() const;
    double size() const noexcept { return size_; }

    // The face's PostScript name; empty when it names none.
    const std::string& postScriptName() const;
    // The full name without surrounding white space; the PostScript name
    // when that is empty, and the file name without its extension when the
    // face names itself nowhere.
    const std::string& displayName() const;
    // The full name in the user's language; absent when empty, equal to the
    // PostScript name or beginning with displayName().
    const std::optional<std::string>& localizedDisplayName() const;
    // The typographic subfamily, else the subfamily ("Bold Italic").
    const std::optional<std::string>& subFamilyName() const;
    // In the user's language; absent when missing or equal to subFamilyName().
    const std::optional<std::string>& localizedSubFamilyName() const;
    // The typographic family, else the family; displayName() when empty.
    const std::string& familyName() const;
    // In the user's language; absent when missing, empty or equal to familyName().
    const std::optional<std::string>& localizedFamilyName() const;

    double weight() const;
    double width() const;
    double slant() const;

    std::int64_t numberOfGlyphs() const;
    // Entry i names glyph i; may be shorter than the glyph count, or empty.
    const std::vector<std::string>& glyphNames() const;
    // The factor that brings the face's glyphs to a common visual size:
    // 1.0, unless the face's bounding box is wider than 1.8 em or taller than
    // 1.5 em and the measured glyphs call for a factor below 0.96.
    double glyphScale() const;
    // The languages whose characters the face covers ("en", "zh-tw");
    // empty, with a warning, when they cannot be determined.
    const std::vector<std::string>& languageKeys() const;
    const std::vector<FontVarAxis>& variationAxes() const;

    // Naming-table strings; absent when the face has none.
    const std::optional<std::string>& version() const;      // name ID 5
    const std::optional<std::string>& copyright() const;    // 0
    const std::optional<std::string>& description() const;  // 10
    const std::optional<std::string>& license() const;      // 13
    const std::optional<std::string>& manufacturer() const; // 8
    const std::optional<std::string>& designer() const;     // 9
    const std::optional<std::string>& designerURL() const;  // 12
    const std::optional<std::string>& vendorURL() const;    // 11
    const std::optional<std::string>& licenseURL() const;   // 14

    // The two stored digests (see FontDigest).
    std::int64_t digest() const;
    std::int64_t digest2() const;

    const FontFormat& format() const;
    // The extension, format, figure facts and (for faces with a table
    // family) the feature keys.
    const FontInfo& info() const;
    // The sort key of the face's traits and format (see NeutralValue).
    double neutral() const;
    const std::string& filePath() const;
    // Absent without an OS/2 table, for an OS/2 version above 5 or an OS/2
    // table too short to read.
    const std::optional<EmbedRestrictions>& embedding() const;

    // The preview scale of a face whose bounding box measures `widthEm` by
    // `heightEm`: 1.0 unless the box is wider than 1.8 or taller than 1.5,
    // else min(1.3 / Q3 of the glyph tops, 1.5 / Q3 of the glyph widths) from
    // `measure` (widths and tops in ems) when that is below 0.96. A quartile
    // that is not positive (glyphs that all hang below the baseline) tells
    // nothing about the scale and is left out, so the scale stays positive.
    // `measure` is called only for an oversized box.
    using GlyphExtents = std::optional<std::pair<Stat, Stat>>;
    static double previewScale(double widthEm, double heightEm, const std::function<GlyphExtents()>& measure);

private:
    std::optional<std::string> nameEntry(std::uint16_t nameID) const;
    std::optional<std::string> localizedNameEntry(std::uint16_t nameID) const;
    const std::optional<std::string>& namedString(std::optional<std::optional<std::string>>& slot,
                                                  std::uint16_t nameID) const;

    std::shared_ptr<const FontFace> font_;
    std::filesystem::path url_;
    double size_;

    mutable std::optional<FontTrait::Traits> traits_;
    mutable std::optional<std::string> postScriptName_;
    mutable std::optional<std::string> displayName_;
    mutable std::optional<std::optional<std::string>> localizedDisplayName_;
    mutable std::optional<std::optional<std::string>> subFamilyName_;
    mutable std::optional<std::optional<std::string>> localizedSubFamilyName_;
    mutable std::optional<std::string> familyName_;
    mutable std::optional<std::optional<std::string>> localizedFamilyName_;
    mutable std::optional<std::int64_t> numberOfGlyphs_;
    mutable std::optional<std::vector<std::string>> glyphNames_;
    mutable std::optional<double> glyphScale_;
    std::shared_ptr<FaceLanguageCache> languageCache_;
    mutable std::optional<std::vector<std::string>> languageKeys_;
    mutable std::optional<std::vector<FontVarAxis>> variationAxes_;
    mutable std::optional<std::optional<std::string>> version_;
    mutable std::optional<std::optional<std::string>> copyright_;
    mutable std::optional<std::optional<std::string>> description_;
    mutable std::optional<std::optional<std::string>> license_;
    mutable std::optional<std::optional<std::string>> manufacturer_;
    mutable std::optional<std::optional<std::string>> designer_;
    mutable std::optional<std::optional<std::string>> designerURL_;
    mutable std::optional<std::optional<std::string>> vendorURL_;
    mutable std::optional<std::optional<std::string>> licenseURL_;
    mutable std::optional<std::int64_t> digest_;
    mutable std::optional<std::int64_t> digest2_;
    mutable std::optional<FontFormat> format_;
    mutable std::optional<FontInfo> info_;
    mutable std::optional<double> neutral_;
    mutable std::optional<std::string> filePath_;
    mutable std::optional<std::optional<EmbedRestrictions>> embedding_;
};

} // namespace glyphora
