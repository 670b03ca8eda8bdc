#include "parsing/FontVarAxis.h"

#include "foundation/Localization.h"
#include "foundation/TextHelpers.h"

#include <array>
#include <string_view>

namespace glyphora {

namespace {

struct AxisName {
    std::string_view tag;
    std::string_view english;
    bool localized;
};

constexpr std::array<AxisName, 57> axisNames = {{
    {"ital", "Italic", true},
    {"opsz", "Optical Size", true},
    {"slnt", "Slant", true},
    {"wdth", "Width", true},
    {"wght", "Weight", true},
    {"GRAD", "Grade", true},
    {"ARRR", "AR Retinal Resolution", false},
    {"BLED", "Bleed", false},
    {"BNCE", "Bounce", false},
    {"CASL", "Casual", false},
    {"CRSV", "Cursive", false},
    {"CTRS", "Contrast", false},
    {"EDPT", "Extrusion Depth", false},
    {"EHLT", "Edge Highlight", false},
    {"ELGR", "Element Grid", false},
    {"ELSH", "Element Shape", false},
    {"ELXP", "Element Expansion", false},
    {"ENLA", "Enlarge", false},
    {"FILL", "Fill", false},
    {"FLAR", "Flare", false},
    {"GDOP", "Guides Opacity", false},
    {"GEOM", "Geometric Form", false},
    {"HEXP", "Hyper Expansion", false},
    {"INFM", "Informality", false},
    {"MONO", "Monospace", false},
    {"MORF", "Morph", false},
    {"ROND", "Roundness", false},
    {"SCAN", "Scanlines", false},
    {"SHLN", "Shadow Length", false},
    {"SHRP", "Sharpness", false},
    {"SOFT", "Softness", false},
    {"SPAC", "Spacing", false},
    {"SZP1", "Size of Paint 1", false},
    {"SZP2", "Size of Paint 2", false},
    {"VOLM", "Volume", false},
    {"WONK", "Wonky", false},
    {"XELA", "Horizontal Element Alignment", false},
    {"XPN1", "Horizontal Position of Paint 1", false},
    {"XPN2", "Horizontal Position of Paint 2", false},
    {"XROT", "Rotation in X", false},
    {"YEAR", "Year", false},
    {"YELA", "Vertical Element Alignment", false},
    {"YEXT", "Vertical Extension", false},
    {"YPN1", "Vertical Position of Paint 1", false},
    {"YPN2", "Vertical Position of Paint 2", false},
    {"YROT", "Rotation in Y", false},
    {"ZROT", "Rotation in Z", false},
    {"XOPQ", "Thick Stroke", false},
    {"XTRA", "Counter Width", false},
    {"YOPQ", "Thin Stroke", false},
    {"YTAS", "Ascender Height", false},
    {"YTDE", "Descender Depth", false},
    {"YTFI", "Figure Height", false},
    {"YTLC", "Lowercase Height", false},
    {"YTUC", "Uppercase Height", false},
    {"YTSE", "Serif Height", false},
    {"YTRA", "Counter Height", false},
}};

} // namespace

std::optional<FontVarAxis> FontVarAxis::make(const Record& record)
{
    if (!record.identifier || !record.minimum || !record.maximum)
        return std::nullopt;
    FontVarAxis axis;
    axis.id = *record.identifier;
    axis.min = *record.minimum;
    axis.max = *record.maximum;
    axis.defaultValue = record.defaultValue.value_or(*record.minimum);
    axis.name = record.name.value_or(std::string());
    axis.isHidden = record.hidden.value_or(false);
    return axis;
}

std::optional<std::string> FontVarAxis::localizedName() const { return localizedName(id); }

std::optional<std::string> FontVarAxis::localizedName(std::int64_t id)
{
    if (id < 0 || id > 0xFFFFFFFFLL)
        return std::nullopt;
    const std::optional<std::string> tag = stringFromFourCharCode(static_cast<std::uint32_t>(id));
    if (!tag)
        return std::nullopt;
    for (const AxisName& entry : axisNames) {
        if (entry.tag != *tag)
            continue;
        if (!entry.localized)
            return std::string(entry.english);
        const std::string key = "variation." + std::string(entry.tag);
        const std::string comment = "Font variation " + std::string(entry.tag);
        return tr(key, entry.english, comment);
    }
    return std::nullopt;
}

} // namespace glyphora
