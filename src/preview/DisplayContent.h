#pragma once
// What a preview shows: the font's own sample in one of three lengths, the
// user's text, a list of glyphs, one character or one glyph. Compared for
// equality to decide redraws, and written to and read from the preview input
// field (and the stored preference) in a text form.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace glyphora {

struct DisplayContent {
    enum class Size { small, medium, large };

    struct Dynamic {
        Size size = Size::medium;
        friend bool operator==(const Dynamic&, const Dynamic&) = default;
    };
    struct Text {
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct Glyphs {
        std::vector<std::uint16_t> ids;
        friend bool operator==(const Glyphs&, const Glyphs&) = default;
    };
    struct Character {
        char32_t scalar = 0;
        friend bool operator==(const Character&, const Character&) = default;
    };
    struct Glyph {
        std::uint16_t id = 0;
        friend bool operator==(const Glyph&, const Glyph&) = default;
    };

    std::variant<Text, Dynamic, Glyphs, Character, Glyph> value;

    static DisplayContent text(std::string text) { return DisplayContent{Text{std::move(text)}}; }
    static DisplayContent dynamic(Size size) { return DisplayContent{Dynamic{size}}; }
    static DisplayContent glyphs(std::vector<std::uint16_t> ids) { return DisplayContent{Glyphs{std::move(ids)}}; }
    static DisplayContent character(char32_t scalar) { return DisplayContent{Character{scalar}}; }
    static DisplayContent glyph(std::uint16_t id) { return DisplayContent{Glyph{id}}; }

    // The number of non-space characters or glyphs a dynamic sample of the
    // size shows, and the fewest drawable characters of a built-in sample for
    // it to be used.
    static int length(Size size);
    static int threshold(Size size);

    // The text form: " dyns", " dynm", " dynl" for the dynamic sizes, the
    // text itself, a glyph list as "[1, 2, 3]", a glyph's id in decimal, the
    // character as UTF-8.
    std::string inputText() const;
    // Exactly the three dynamic codes give a dynamic sample; everything else
    // is text as typed.
    static DisplayContent fromInputText(const std::string& input);

    friend bool operator==(const DisplayContent&, const DisplayContent&) = default;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::DisplayContent> {
    std::size_t operator()(const glyphora::DisplayContent& content) const noexcept;
};
