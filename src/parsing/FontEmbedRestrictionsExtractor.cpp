#include "parsing/FontEmbedRestrictionsExtractor.h"

#include "foundation/Localization.h"
#include "parsing/OS2Parser.h"

namespace glyphora {

namespace {
constexpr std::uint16_t restrictedLicenseEmbedding = 0x0002;
constexpr std::uint16_t previewAndPrintEmbedding = 0x0004;
constexpr std::uint16_t editableEmbedding = 0x0008;
constexpr std::uint16_t noSubsetting = 0x0100;
constexpr std::uint16_t bitmapEmbeddingOnly = 0x0200;
} // namespace

std::optional<FontEmbedRestrictionsExtractor::EmbedRestrictions> FontEmbedRestrictionsExtractor::extract(
    std::optional<Parser::Bytes> os2Table, std::string_view postScriptName)
{
    const std::optional<OS2Parser::OS2Values> values = OS2Parser::parse(std::move(os2Table), postScriptName);
    if (!values)
        return std::nullopt;
    return restrictions(values->fsType);
}

FontEmbedRestrictionsExtractor::EmbedRestrictions FontEmbedRestrictionsExtractor::restrictions(std::uint16_t fsType)
{
    EmbedRestrictions result;
    if (fsType & editableEmbedding)
        result.usage = UsageRestriction::editable;
    else if (fsType & previewAndPrintEmbedding)
        result.usage = UsageRestriction::viewable;
    else if (fsType & restrictedLicenseEmbedding)
        result.usage = UsageRestriction::licensed;
    else
        result.usage = UsageRestriction::installable;
    result.allowSubsetting = !(fsType & noSubsetting);
    result.allowOutlines = !(fsType & bitmapEmbeddingOnly);
    return result;
}

std::string FontEmbedRestrictionsExtractor::description(UsageRestriction usage)
{
    switch (usage) {
    case UsageRestriction::installable:
        return tr("font.embedding.unrestricted", "Unrestricted",
            "Embedding permission of a font: documents may embed it without restriction");
    case UsageRestriction::licensed:
        // A space and U+20E0 COMBINING ENCLOSING CIRCLE BACKSLASH.
        return formatLocalized(tr("font.embedding.restricted",
                                   "%@ Restricted — no embedding allowed without explicit permission of the legal owner",
                                   "Embedding permission of a font; %@ is a prohibition sign"),
            {" \u20E0"});
    case UsageRestriction::viewable:
        // U+26A0 WARNING SIGN in its text presentation (U+FE0E).
        return formatLocalized(tr("font.embedding.preview",
                                   "%@ Preview and print — documents embedding this font must be read-only",
                                   "Embedding permission of a font; %@ is a warning sign"),
            {"\u26A0\uFE0E"});
    case UsageRestriction::editable:
        return tr("font.embedding.editable", "Editable — documents embedding this font may be editable",
            "Embedding permission of a font: documents that embed it may be edited");
    }
    return {};
}

} // namespace glyphora
