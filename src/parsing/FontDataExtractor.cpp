#include "parsing/FontDataExtractor.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/LoggableText.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"
#include "parsing/FeatureExtractor.h"
#include "parsing/FontDigest.h"
#include "parsing/FormatExtractor.h"
#include "parsing/GlyphExtractor.h"
#include "parsing/GlyphMeasurer.h"
#include "parsing/NeutralValue.h"
#include "parsing/VariationExtractor.h"
#include "platform/facilities/fonts/FaceLanguageCache.h"
#include "platform/facilities/fonts/FontFace.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace glyphora {

namespace {

// 'name' table IDs.
constexpr std::uint16_t copyrightID = 0;
constexpr std::uint16_t familyID = 1;
constexpr std::uint16_t subfamilyID = 2;
constexpr std::uint16_t fullNameID = 4;
constexpr std::uint16_t versionID = 5;
constexpr std::uint16_t manufacturerID = 8;
constexpr std::uint16_t designerID = 9;
constexpr std::uint16_t descriptionID = 10;
constexpr std::uint16_t vendorURLID = 11;
constexpr std::uint16_t designerURLID = 12;
constexpr std::uint16_t licenseID = 13;
constexpr std::uint16_t licenseURLID = 14;
constexpr std::uint16_t typographicFamilyID = 16;
constexpr std::uint16_t typographicSubfamilyID = 17;

// The glyph sample behind the preview scale.
constexpr std::size_t glyphSampleCount = 100;

// Unicode's White_Space characters, line breaks included.
bool isWhiteSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F
        || c == 0x3000;
}

std::string trimmed(const std::string& text)
{
    std::size_t start = 0;
    std::size_t end = 0;  // one past the last byte of the last non-blank scalar
    std::size_t offset = 0;
    bool seenText = false;
    while (offset < text.size()) {
        const std::size_t at = offset;
        const char32_t scalar = nextScalar(text, offset);
        if (isWhiteSpace(scalar))
            continue;
        if (!seenText) {
            start = at;
            seenText = true;
        }
        end = offset;
    }
    return seenText ? text.substr(start, end - start) : std::string();
}

// Runs `compute`; whatever it throws is logged as a warning naming `what`
// and the face, and `fallback` is the answer.
template <typename T, typename Compute>
T guarded(const char* what, const FontFace& font, T fallback, Compute&& compute)
{
    try {
        return compute();
    } catch (const std::exception& error) {
        std::string postScriptName;
        try {
            postScriptName = font.postScriptName();
        } catch (const std::exception&) {
        }
        Support::logger().warning({"Could not read font data", what, loggableText(postScriptName), font.path(), error.what()});
        return fallback;
    }
}

// A table of the face, or none; a table the face lists but cannot hand over
// is logged and counts as none.
std::optional<Parser::Bytes> tableOf(const FontFace& font, std::uint32_t tag)
{
    try {
        return font.copyTable(tag);
    } catch (const Error<FontFace::FaceError>& error) {
        Support::logger().warning({"Could not read font table", loggableText(font.postScriptName()), error.message()});
        return std::nullopt;
    }
}

} // namespace

FontDataExtractor::FontDataExtractor(std::shared_ptr<const FontFace> font, std::filesystem::path url, double size)
    : font_(std::move(font)), url_(std::move(url)), size_(size)
{
}

FontDataExtractor::FontDataExtractor(std::shared_ptr<const FontFace> font)
    : FontDataExtractor(font, font ? font->path() : std::filesystem::path())
{
}

// --- Names ----------------------------------------------------------------------

std::optional<std::string> FontDataExtractor::nameEntry(std::uint16_t nameID) const
{
    return guarded("name", *font_, std::optional<std::string>(), [&] { return font_->name(nameID); });
}

std::optional<std::string> FontDataExtractor::localizedNameEntry(std::uint16_t nameID) const
{
    return guarded("localized name", *font_, std::optional<std::string>(),
                   [&] { return font_->localizedName(nameID); });
}

const std::optional<std::string>& FontDataExtractor::namedString(std::optional<std::optional<std::string>>& slot,
                                                                 std::uint16_t nameID) const
{
    if (!slot)
        slot.emplace(nameEntry(nameID));
    return *slot;
}

const std::string& FontDataExtractor::postScriptName() const
{
    if (!postScriptName_)
        postScriptName_ = guarded("PostScript name", *font_, std::string(), [&] { return font_->postScriptName(); });
    return *postScriptName_;
}

const std::string& FontDataExtractor::displayName() const
{
    if (!displayName_) {
        std::string full = trimmed(nameEntry(fullNameID).value_or(std::string()));
        if (full.empty())
            full = postScriptName();
        // A face that names itself nowhere (its 'name' table is unreadable)
        // is shown by its file name rather than as a blank row.
        if (full.empty()) {
            full = url_.stem().string();
            Support::logger().warning({"Font has no names", font_->path()});
        }
        displayName_ = std::move(full);
    }
    return *displayName_;
}

const std::optional<std::string>& FontDataExtractor::localizedDisplayName() const
{
    if (!localizedDisplayName_) {
        std::optional<std::string> localized = localizedNameEntry(fullNameID);
        if (localized && (localized->empty() || *localized == postScriptName() || localized->starts_with(displayName())))
            localized.reset();
        localizedDisplayName_.emplace(std::move(localized));
    }
    return *localizedDisplayName_;
}

const std::optional<std::string>& FontDataExtractor::subFamilyName() const
{
    if (!subFamilyName_) {
        std::optional<std::string> name = nameEntry(typographicSubfamilyID);
        if (!name || name->empty())
            name = nameEntry(subfamilyID);
        subFamilyName_.emplace(std::move(name));
    }
    return *subFamilyName_;
}

const std::optional<std::string>& FontDataExtractor::localizedSubFamilyName() const
{
    if (!localizedSubFamilyName_) {
        std::optional<std::string> localized = localizedNameEntry(typographicSubfamilyID);
        if (!localized || localized->empty())
            localized = localizedNameEntry(subfamilyID);
        if (localized && localized == subFamilyName())
            localized.reset();
        localizedSubFamilyName_.emplace(std::move(localized));
    }
    return *localizedSubFamilyName_;
}

const std::string& FontDataExtractor::familyName() const
{
    if (!familyName_) {
        std::optional<std::string> family = nameEntry(typographicFamilyID);
        if (!family || family->empty())
            family = nameEntry(familyID);
        familyName_ = family && !family->empty() ? std::move(*family) : displayName();
    }
    return *familyName_;
}

const std::optional<std::string>& FontDataExtractor::localizedFamilyName() const
{
    if (!localizedFamilyName_) {
        std::optional<std::string> localized = localizedNameEntry(typographicFamilyID);
        if (!localized || localized->empty())
            localized = localizedNameEntry(familyID);
        if (localized && (localized->empty() || *localized == familyName()))
            localized.reset();
        localizedFamilyName_.emplace(std::move(localized));
    }
    return *localizedFamilyName_;
}

const std::optional<std::string>& FontDataExtractor::version() const { return namedString(version_, versionID); }
const std::optional<std::string>& FontDataExtractor::copyright() const { return namedString(copyright_, copyrightID); }
const std::optional<std::string>& FontDataExtractor::description() const
{
    return namedString(description_, descriptionID);
}
const std::optional<std::string>& FontDataExtractor::license() const { return namedString(license_, licenseID); }
const std::optional<std::string>& FontDataExtractor::manufacturer() const
{
    return namedString(manufacturer_, manufacturerID);
}
const std::optional<std::string>& FontDataExtractor::designer() const { return namedString(designer_, designerID); }
const std::optional<std::string>& FontDataExtractor::designerURL() const
{
    return namedString(designerURL_, designerURLID);
}
const std::optional<std::string>& FontDataExtractor::vendorURL() const { return namedString(vendorURL_, vendorURLID); }
const std::optional<std::string>& FontDataExtractor::licenseURL() const
{
    return namedString(licenseURL_, licenseURLID);
}

// --- Traits and glyphs --------------------------------------------------------------

const FontTrait::Traits& FontDataExtractor::traits() const
{
    if (!traits_)
        traits_ = guarded("traits", *font_, FontTrait::Traits{}, [&] { return FontTrait::traits(*font_); });
    return *traits_;
}

double FontDataExtractor::weight() const { return traits().weight; }
double FontDataExtractor::width() const { return traits().width; }
double FontDataExtractor::slant() const { return traits().slant; }

std::int64_t FontDataExtractor::numberOfGlyphs() const
{
    if (!numberOfGlyphs_)
        numberOfGlyphs_ = static_cast<std::int64_t>(font_->glyphCount());
    return *numberOfGlyphs_;
}

const std::vector<std::string>& FontDataExtractor::glyphNames() const
{
    if (!glyphNames_) {
        glyphNames_ = guarded("glyph names", *font_, std::vector<std::string>(), [&] {
            return GlyphExtractor::getGlyphNames([&](std::uint32_t tag) -> Parser::Buffer {
                std::optional<Parser::Bytes> table = tableOf(*font_, tag);
                return table ? std::make_shared<const Parser::Bytes>(std::move(*table)) : nullptr;
            }, postScriptName());
        });
    }
    return *glyphNames_;
}

double FontDataExtractor::previewScale(double widthEm, double heightEm, const std::function<GlyphExtents()>& measure)
{
    if (!(widthEm > 1.8) && !(heightEm > 1.5))
        return 1.0;
    const GlyphExtents extents = measure ? measure() : std::nullopt;
    if (!extents)
        return 1.0;
    double scale = std::numeric_limits<double>::infinity();
    const double widths = extents->first.Q3();
    const double tops = extents->second.Q3();
    if (tops > 0)
        scale = std::min(scale, 1.3 / tops);
    if (widths > 0)
        scale = std::min(scale, 1.5 / widths);
    return scale > 0 && scale < 0.96 ? scale : 1.0;
}

double FontDataExtractor::glyphScale() const
{
    if (!glyphScale_) {
        glyphScale_ = guarded("glyph scale", *font_, 1.0, [&] {
            const unsigned unitsPerEm = font_->unitsPerEm();
            if (unitsPerEm == 0)
                return 1.0;
            const FontFace::BoundingBox box = font_->boundingBox();
            const double widthEm = (static_cast<double>(box.xMax) - box.xMin) / unitsPerEm;
            const double heightEm = (static_cast<double>(box.yMax) - box.yMin) / unitsPerEm;
            return previewScale(widthEm, heightEm,
                                [&] { return GlyphMeasurer::glyphExtents(*font_, glyphSampleCount); });
        });
    }
    return *glyphScale_;
}

// --- Languages and axes -----------------------------------------------------------

const std::vector<std::string>& FontDataExtractor::languageKeys() const
{
    if (!languageKeys_) {
        std::optional<std::vector<std::string>> languages = guarded(
            "languages", *font_, std::optional<std::vector<std::string>>(), [&] { return font_->languages(languageCache_.get()); });
        if (!languages) {
            Support::logger().warning({"Could not extract languages", loggableText(postScriptName())});
            languages.emplace();
        }
        languageKeys_ = std::move(*languages);
    }
    return *languageKeys_;
}

const std::vector<FontVarAxis>& FontDataExtractor::variationAxes() const
{
    if (!variationAxes_)
        variationAxes_ = guarded("variation axes", *font_, std::vector<FontVarAxis>(),
                                 [&] { return VariationExtractor::variationAxes(*font_); });
    return *variationAxes_;
}

// --- Digests ------------------------------------------------------------------------

std::int64_t FontDataExtractor::digest() const
{
    if (!digest_)
        digest_ = FontDigest::version1(version(), designer(), manufacturer(), format(), url_);
    return *digest_;
}

std::int64_t FontDataExtractor::digest2() const
{
    if (!digest2_) {
        std::optional<Parser::Bytes> head = guarded("head table", *font_, std::optional<Parser::Bytes>(), [&] {
            std::optional<Parser::Bytes> table = tableOf(*font_, FontFace::tag("head"));
            return table ? table : tableOf(*font_, FontFace::tag("bhed"));
        });
        std::optional<std::int64_t> size;
        try {
            size = fileAttributes(url_);
        } catch (const std::exception&) {
            // A file that cannot be measured contributes no size.
        }
        digest2_ = FontDigest::version2(head, size, version());
    }
    return *digest2_;
}

// --- Format and facts -----------------------------------------------------------------

const FontFormat& FontDataExtractor::format() const
{
    if (!format_) {
        format_ = guarded("format", *font_, FontFormat{}, [&] { return FormatExtractor().extract(*font_); });
        // Tables that lie past the end of the file read as missing: the face
        // is classified and hashed without them, which the log says.
        const std::vector<std::uint32_t> unreadable = guarded("table directory", *font_, std::vector<std::uint32_t>(),
                                                              [&] { return font_->unreadableTableTags(); });
        if (!unreadable.empty()) {
            Support::logger().warning({"Font tables lie outside the file", loggableText(postScriptName()),
                                       font_->path(), loggableList(unreadable)});
        }
    }
    return *format_;
}

const FontInfo& FontDataExtractor::info() const
{
    if (!info_) {
        FontInfo info;
        info.ext = FontExtension::fromPath(url_);
        info.format = format();
        info.figures = guarded("figures", *font_, std::optional<FontInfo::FigureInfo>(),
                               [&] { return GlyphMeasurer::figureInfo(*font_); });
        if (info.format.hasTables && !info.format.tableTypes.empty())
            info.features = guarded("features", *font_, FeatureExtractor::Features(),
                                    [&] { return FeatureExtractor::extract(*font_); });
        info_ = std::move(info);
    }
    return *info_;
}

double FontDataExtractor::neutral() const
{
    if (!neutral_)
        neutral_ = NeutralValue::value(weight(), slant(), width(), info().formatFacts());
    return *neutral_;
}

const std::string& FontDataExtractor::filePath() const
{
    if (!filePath_)
        filePath_ = url_.string();
    return *filePath_;
}

const std::optional<FontDataExtractor::EmbedRestrictions>& FontDataExtractor::embedding() const
{
    if (!embedding_)
        embedding_.emplace(
            FontEmbedRestrictionsExtractor::extract(tableOf(*font_, FontFace::tag("OS/2")), postScriptName()));
    return *embedding_;
}

} // namespace glyphora
