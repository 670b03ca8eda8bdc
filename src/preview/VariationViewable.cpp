#include "preview/VariationViewable.h"

#include "foundation/Localization.h"
#include "foundation/Rounding.h"
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace glyphora {

namespace {

constexpr std::int64_t opsz = fourCharCode("opsz");
constexpr std::int64_t wght = fourCharCode("wght");

// The value rounded to `decimals` places (halves away from zero) in fixed
// notation, whatever the process's locale: CSS always wants a point.
std::string fixed(double value, int decimals)
{
    std::array<char, 512> buffer;
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded(value, decimals),
                                            std::chars_format::fixed, decimals);
    if (error != std::errc())
        return std::string();
    return std::string(buffer.data(), end);
}

// The axis tag as text; none for an id beyond 32 bits or with a byte that is
// not seven-bit ASCII.
std::optional<std::string> tagText(std::int64_t id)
{
    if (id < 0 || id > std::int64_t(0xFFFFFFFF))
        return std::nullopt;
    return stringFromFourCharCode(static_cast<std::uint32_t>(id));
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// A letter that shows what the axis changes.
std::string sampleText(std::int64_t id)
{
    const std::optional<std::string> tag = tagText(id);
    if (!tag)
        return "A";
    if (endsWith(*tag, "UC"))
        return "A";
    if (endsWith(*tag, "LC") || endsWith(*tag, "AS"))
        return "b";
    if (endsWith(*tag, "DE") || *tag == "CRSV")
        return "g";
    if (endsWith(*tag, "FI"))
        return "5";
    if (*tag == "MONO")
        return "W";
    if (*tag == "SHRP")
        return "S";
    if (*tag == "SPAC")
        return "ll";
    if (*tag == "WONK")
        return "h";
    return "A";
}

// One name for the instances that share the position `value` on the axis:
// the words all their names share ("Light" for Light Condensed and Light
// Italic, with a "*" unless one of them is just those words), else
// "Regular" where that is what they stand for, else the first name in
// order with a "*".
std::string combinedName(std::vector<std::string> names, std::int64_t axisID, double value)
{
    if (names.empty())
        return std::string();
    if (names.size() == 1)
        return names.front();
    const std::vector<std::string> common = commonComponents(names, U" -_", false);
    if (!common.empty()) {
        std::string joined;
        for (const std::string& word : common) {
            if (!joined.empty())
                joined += ' ';
            joined += word;
        }
        const std::string folded = lowercased(joined);
        const bool exact = std::ranges::any_of(names, [&](const std::string& name) { return lowercased(name) == folded; });
        return exact ? joined : joined + "*";
    }
    if (std::ranges::find(names, "Regular") != names.end() || (axisID == wght && value == 400))
        return "Regular";
    std::ranges::sort(names);
    return names.front() + "*";
}

class AxisRow final : public VariationViewable {
public:
    explicit AxisRow(FontVariation variation) : variation_(std::move(variation)) {}

    std::string title() const override
    {
        return FontVarAxis::localizedName(axis().id).value_or(axis().name);
    }

    std::optional<std::string> subtitle() const override
    {
        if (axis().name.empty() || axis().name == tagText(axis().id))
            return std::nullopt;
        return axis().name;
    }

    double minValue() const override { return variation_.minValue(); }
    double maxValue() const override { return variation_.maxValue(); }
    bool isHidden() const override { return axis().isHidden; }

    std::string valueText(double value) const override
    {
        const double range = std::abs(axis().max - axis().min);
        if (range < 10)
            return fixed(value, 2);
        if (range < 199)
            return fixed(value, 1);
        return fixed(value, 0);
    }

    std::int64_t previewCount() const override { return 5; }
    double keyStep() const override { return std::abs(maxValue() - minValue()) / 100; }

    void configure(DisplayConfig& config, double value) const override
    {
        config.setVariation(DisplayVariation{axis().id, value});
        config.content = DisplayContent::text(sampleText(axis().id));
    }

    CSS css(std::string_view valueText, std::string_view) const override
    {
        const std::optional<std::string> tag = tagText(axis().id);
        if (!tag)
            return {};
        const std::string value(valueText);
        return {*tag + " " + value, "font-variation-settings: '" + *tag + "' " + value + ";"};
    }

    void addCSS(std::map<std::string, std::string>& properties, std::string_view valueText,
                std::string_view) const override
    {
        std::string& entry = properties["font-variation-settings"];
        if (!entry.empty())
            entry += ", ";
        entry += "'" + tagText(axis().id).value_or("????") + "' " + std::string(valueText);
    }

    std::vector<FontVariation::CombinedInstance> instances() const override
    {
        std::vector<FontVariation::CombinedInstance> combined;
        if (axis().id == opsz)
            return combined;
        for (const FontVarInstance& instance : variation_.allInstances) {
            const auto found = instance.values.find(axis().id);
            const double value = found != instance.values.end() ? found->second : axis().defaultValue;
            auto group = std::ranges::find_if(combined, [&](const auto& c) { return c.value == value; });
            if (group == combined.end())
                group = combined.insert(combined.end(), FontVariation::CombinedInstance{{}, value, {}});
            group->instances.push_back(instance.name);
        }
        for (FontVariation::CombinedInstance& group : combined)
            group.name = combinedName(group.instances, axis().id, group.value);
        std::ranges::stable_sort(combined, {}, &FontVariation::CombinedInstance::value);
        return combined;
    }

    std::optional<std::string> automaticInstanceName() const override
    {
        if (axis().id != opsz)
            return std::nullopt;
        return tr("detail.variations.opticalSize.instance", "Based on Font Size",
                  "Context menu info text for Optical Size variation, which value is based on the current font size");
    }

private:
    const FontVarAxis& axis() const { return variation_.axis; }

    FontVariation variation_;
};

class PaletteRow final : public VariationViewable {
public:
    explicit PaletteRow(FontPalette palette) : palette_(std::move(palette)) {}

    std::string title() const override { return tr("variation.color", "Color", "Color font"); }
    std::optional<std::string> subtitle() const override { return std::nullopt; }
    double minValue() const override { return 0; }
    double maxValue() const override { return static_cast<double>(palette_.presets.size()) - 1; }
    bool isHidden() const override { return false; }
    std::string valueText(double value) const override { return fixed(value, 0); }

    std::int64_t previewCount() const override
    {
        return static_cast<std::int64_t>(std::min<std::size_t>(palette_.presets.size(), 16));
    }
    double keyStep() const override { return 1; }

    void configure(DisplayConfig& config, double value) const override
    {
        // Positions beyond what 64 bits hold cannot name a palette either;
        // they get the empty mix rather than an undefined conversion.
        constexpr double limit = 9.0e18;
        if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < limit)
            config.palette = DisplayPalette::preset(static_cast<std::int64_t>(value));
        else
            config.palette = DisplayPalette::colors(FontPalette::blendedColors(palette_.presets, value));
    }

    CSS css(std::string_view valueText, std::string_view familyName) const override
    {
        const std::string value(valueText);
        std::string text = "@font-palette-values --" + value + " {\n";
        text += "  font-family: \"" + std::string(familyName) + "\";\n";
        text += "  base-palette: " + value + ";\n";
        text += "}\n";
        text += "\n";
        text += "font-palette: --" + value + ";";
        return {value, text};
    }

    void addCSS(std::map<std::string, std::string>& properties, std::string_view valueText,
                std::string_view familyName) const override
    {
        const std::string value(valueText);
        properties["@font-palette-values"] = " --" + value + " {\n  font-family: \"" + std::string(familyName)
            + "\";\n  base-palette: " + value + ";\n}\n";
        properties["font-palette"] = "--" + value;
    }

    std::vector<FontVariation::CombinedInstance> instances() const override
    {
        std::vector<FontVariation::CombinedInstance> presets;
        presets.reserve(palette_.presets.size());
        for (std::size_t index = 0; index < palette_.presets.size(); ++index) {
            const std::optional<std::string>& name = palette_.presets[index].name;
            presets.push_back({name ? *name
                                    : tr("variation.color.palette", "Palette",
                                         "Font palette, a color preset of a color font"),
                               static_cast<double>(index),
                               {}});
        }
        return presets;
    }

    std::optional<std::string> automaticInstanceName() const override { return std::nullopt; }

private:
    FontPalette palette_;
};

} // namespace

std::shared_ptr<VariationViewable> VariationViewable::make(FontVariation variation)
{
    return std::make_shared<AxisRow>(std::move(variation));
}

std::shared_ptr<VariationViewable> VariationViewable::make(FontPalette palette)
{
    return std::make_shared<PaletteRow>(std::move(palette));
}

std::string VariationViewable::copyAllText(const std::map<std::string, std::string>& properties)
{
    std::string text;
    for (const auto& [key, value] : properties) {
        if (!text.empty())
            text += '\n';
        if (key.find('@') != std::string::npos)
            text += key + " " + value;
        else
            text += key + ": " + value + ";";
    }
    return text;
}

} // namespace glyphora
