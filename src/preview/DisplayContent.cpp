#include "preview/DisplayContent.h"

#include "foundation/UnicodeScalars.h"

#include <array>
#include <string_view>

namespace glyphora {

namespace {

constexpr std::array<std::string_view, 3> dynamicCodes = {" dyns", " dynm", " dynl"};

void combineHash(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

int DisplayContent::length(Size size)
{
    switch (size) {
    case Size::small:
        return 2;
    case Size::medium:
        return 6;
    case Size::large:
        return 26;
    }
    return 6;
}

int DisplayContent::threshold(Size size) { return static_cast<int>(size) * 4 + 2; }

std::string DisplayContent::inputText() const
{
    return std::visit(
        [](const auto& payload) -> std::string {
            using T = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<T, Text>) {
                return payload.text;
            } else if constexpr (std::is_same_v<T, Dynamic>) {
                return std::string(dynamicCodes[static_cast<std::size_t>(payload.size)]);
            } else if constexpr (std::is_same_v<T, Glyphs>) {
                std::string out = "[";
                for (std::size_t i = 0; i < payload.ids.size(); ++i) {
                    if (i > 0)
                        out += ", ";
                    out += std::to_string(payload.ids[i]);
                }
                return out + "]";
            } else if constexpr (std::is_same_v<T, Character>) {
                std::string out;
                appendUTF8(out, payload.scalar);
                return out;
            } else {
                return std::to_string(payload.id);
            }
        },
        value);
}

DisplayContent DisplayContent::fromInputText(const std::string& input)
{
    for (std::size_t i = 0; i < dynamicCodes.size(); ++i)
        if (input == dynamicCodes[i])
            return dynamic(static_cast<Size>(i));
    return text(input);
}

} // namespace glyphora

std::size_t std::hash<glyphora::DisplayContent>::operator()(const glyphora::DisplayContent& content) const noexcept
{
    using C = glyphora::DisplayContent;
    std::hash<std::string_view> hashText;
    return std::visit(
        [&](const auto& payload) -> std::size_t {
            using T = std::decay_t<decltype(payload)>;
            std::size_t seed = 0;
            if constexpr (std::is_same_v<T, C::Text>) {
                return hashText(payload.text);
            } else if constexpr (std::is_same_v<T, C::Dynamic>) {
                seed = hashText("gl_dyn");
                glyphora::combineHash(seed, static_cast<std::size_t>(payload.size));
            } else if constexpr (std::is_same_v<T, C::Glyphs>) {
                seed = hashText("gl_glyphs");
                glyphora::combineHash(seed, payload.ids.size());
                for (std::uint16_t id : payload.ids)
                    glyphora::combineHash(seed, id);
            } else if constexpr (std::is_same_v<T, C::Character>) {
                seed = hashText("gl_char");
                glyphora::combineHash(seed, payload.scalar);
            } else {
                seed = hashText("gl_glyph");
                glyphora::combineHash(seed, payload.id);
            }
            return seed;
        },
        content.value);
}
