#pragma once
// Text layouts: an ordered stack of text blocks, each a piece of text with its
// own size, spacing, columns and alignment. These are plain values; the file
// form is TextLayoutExporter/TextLayoutParser, storing them is
// TextLayoutProvider, drawing a block is TextRenderer.
//
// Every block made through TextBlock::make() has its numbers brought into
// range (size 8-600, line height 0.1-3 with 0 meaning 1, tracking -10-50,
// paragraph spacing and first-line indent 0-100, columns 1-3). Direct field
// assignment is not clamped: editors set fields of a block they already own.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

struct TextBlock {
    enum class Alignment { natural, left, center, right, justified };
    enum class LineBreak { wrap, clip };

    std::string content;
    double size = 15;
    double lineHeight = 1.2;
    double tracking = 0;
    double paragraphSpacing = 10;
    double firstLineIndent = 0;
    std::int64_t columns = 1;
    Alignment align = Alignment::natural;
    LineBreak lineBreak = LineBreak::wrap;

    // The shared default: empty, 15 pt, line height 1.2, spacing 10, one
    // column, natural alignment, wrapping.
    static const TextBlock& defaultBlock();

    // The clamping construction: each argument left out takes the default
    // block's value, every number is brought into range.
    struct Values {
        std::optional<std::string> content = std::nullopt;
        std::optional<double> size = std::nullopt;
        std::optional<double> lineHeight = std::nullopt;
        std::optional<double> tracking = std::nullopt;
        std::optional<double> paragraphSpacing = std::nullopt;
        std::optional<double> firstLineIndent = std::nullopt;
        std::optional<std::int64_t> columns = std::nullopt;
        std::optional<Alignment> align = std::nullopt;
        std::optional<LineBreak> lineBreak = std::nullopt;
    };
    static TextBlock make(const Values& values);
    // The same block with its numbers brought into range.
    TextBlock clamped() const;

    // Floating-point equality on all nine fields: a NaN never compares equal.
    bool operator==(const TextBlock&) const = default;
};

// Raw values ("natural", "wrap", ...) and their exact, case-sensitive parse.
std::string_view rawValue(TextBlock::Alignment align);
std::string_view rawValue(TextBlock::LineBreak lineBreak);
std::optional<TextBlock::Alignment> alignmentFromRaw(std::string_view raw);
std::optional<TextBlock::LineBreak> lineBreakFromRaw(std::string_view raw);
// Every alignment, in menu order.
const std::vector<TextBlock::Alignment>& allAlignments();
// The localised title ("Natural", "Left", ...), looked up each time.
std::string alignmentTitle(TextBlock::Alignment align);

// The keyed encoding: the nine keys in field order, numbers as doubles,
// columns as an integer, align/lineBreak as raw strings.
nlohmann::ordered_json encodeTextBlock(const TextBlock& block);
// Decoding needs all nine keys with values of the right kinds and valid raw
// values; anything else gives none. Numbers are taken as they are: callers that
// read outside data put the result through clamped() (and refuse non-finite
// numbers before that, see TextBlockPasteboard).
std::optional<TextBlock> decodeTextBlock(const nlohmann::json& object);

struct TextLayout {
    struct ID {
        std::string name;
        std::optional<std::string> userFriendlyName;
        // The name of a template image of our assets (built-in layouts of the
        // primary list only).
        std::optional<std::string> icon;

        // Identity is the name alone.
        bool operator==(const ID& other) const { return name == other.name; }
    };

    ID id;
    std::vector<TextBlock> blocks;

    bool operator==(const TextLayout& other) const { return id == other.id && blocks == other.blocks; }

    // The built-in layouts, built once and shared (thread-safe first use).
    static const TextLayout& book();
    static const TextLayout& columns();
    static const TextLayout& magazine();
    static const TextLayout& quote();
    static const TextLayout& characters();
    static const TextLayout& waterfall();
    static const TextLayout& logo();
    static const TextLayout& manifesto();
    static const TextLayout& article();
    static const TextLayout& hierarchy();
    // What a new custom layout starts from; not a built-in layout.
    static const TextLayout& newLayoutTemplate();
    // No blocks, empty name: what a text panel shows before loading.
    static const TextLayout& empty();

    // Book, Columns, Magazine, Quote, Characters, Waterfall.
    static const std::vector<TextLayout>& primaryLayouts();
    // Logo, Manifesto, Article, Hierarchy.
    static const std::vector<TextLayout>& secondaryLayouts();
    // The primary list followed by the secondary list.
    static const std::vector<TextLayout>& builtInLayouts();
    static std::vector<ID> primaryLayoutIDs();
    static std::vector<ID> secondaryLayoutIDs();
};

// The pangram sentence text of the Waterfall and Hierarchy layouts.
const std::string& textLayoutPangram();

} // namespace glyphora
