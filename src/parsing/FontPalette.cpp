#include "parsing/FontPalette.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace glyphora {

namespace {

// The shortest text that reads back as the same double, with ".0" after a
// whole number, as list descriptions show numbers.
void appendComponent(std::string& text, double value)
{
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string_view written(buffer, error == std::errc() ? static_cast<std::size_t>(end - buffer) : 0);
    text += written;
    if (std::isfinite(value) && written.find_first_of(".e") == std::string_view::npos)
        text += ".0";
}

} // namespace

std::string FontPalette::Preset::description() const
{
    std::string text = "Preset(";
    text += name ? *name : "?";
    text += ", ";
    text += std::to_string(props.value_or(0));
    text += ", [";
    for (std::size_t i = 0; i < colors.size(); ++i) {
        if (i > 0)
            text += ", ";
        const SRGBColor& color = colors[i];
        text += '[';
        appendComponent(text, color.red);
        text += ", ";
        appendComponent(text, color.green);
        text += ", ";
        appendComponent(text, color.blue);
        text += ", ";
        appendComponent(text, color.alpha);
        text += ']';
    }
    text += "])";
    return text;
}

std::vector<SRGBColor> FontPalette::blendedColors(const std::vector<Preset>& presets, double position)
{
    if (!(position >= 0) || position >= static_cast<double>(presets.size()))
        return {};
    const double lower = std::floor(position);
    const auto index = static_cast<std::size_t>(lower);
    const double fraction = position - lower;
    const std::vector<SRGBColor>& from = presets[index].colors;
    if (index + 1 >= presets.size())
        return from;
    const std::vector<SRGBColor>& to = presets[index + 1].colors;
    std::vector<SRGBColor> blended;
    blended.reserve(from.size());
    for (std::size_t slot = 0; slot < from.size(); ++slot)
        blended.push_back(slot < to.size() ? from[slot].linearBlend(to[slot], fraction) : from[slot]);
    return blended;
}

} // namespace glyphora
