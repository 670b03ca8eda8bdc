// Whether a face is fit to keep: its table directory checked against the
// font data, the tables it is drawn from present, one glyph drawn.

#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace glyphora {

namespace {

std::uint32_t be16(const FT_Byte* bytes) { return std::uint32_t(bytes[0]) << 8 | bytes[1]; }

std::uint32_t be32(const FT_Byte* bytes) { return be16(bytes) << 16 | be16(bytes + 2); }

std::string tagName(std::uint32_t tag)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((tag >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return "'" + text + "'";
}

std::string hex(std::uint32_t value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = value > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text;
}

// `count` bytes at `offset` of the font data (FreeType's tag 0: the file, or
// the decompressed font of a WOFF or WOFF2 file); none past its end.
std::optional<std::vector<FT_Byte>> readData(FT_Face face, std::uint64_t offset, std::uint64_t count)
{
    std::vector<FT_Byte> bytes(count);
    FT_ULong length = count;
    if (count == 0 || FT_Load_Sfnt_Table(face, 0, static_cast<FT_Long>(offset), bytes.data(), &length)
        || length != count)
        return std::nullopt;
    return bytes;
}

// The face's table directory against the font data: the directory and every
// table it lists inside the data. Fills `tags` with the listed tables.
std::optional<std::string> directoryDamage(FT_Face face, int faceIndex, std::unordered_set<std::uint32_t>& tags)
{
    FT_ULong size = 0;
    if (FT_Load_Sfnt_Table(face, 0, 0, nullptr, &size))
        return "the font data cannot be read";
    std::optional<std::vector<FT_Byte>> header = size >= 12 ? readData(face, 0, 12) : std::nullopt;
    if (!header)
        return "the font header is cut short";
    std::uint64_t start = 0;
    if (be32(header->data()) == FontFace::tag("ttcf")) {
        const std::uint64_t entry = 12 + 4 * std::uint64_t(faceIndex);
        const auto offset = entry + 4 <= size ? readData(face, entry, 4) : std::nullopt;
        if (!offset)
            return "the collection's list of faces is cut short";
        start = be32(offset->data());
        header = start + 12 <= size ? readData(face, start, 12) : std::nullopt;
        if (!header)
            return "the face's table directory lies past the end of the file";
    }
    const std::uint64_t count = be16(header->data() + 4);
    const std::uint64_t end = start + 12 + 16 * count;
    const auto records = count == 0 ? std::optional<std::vector<FT_Byte>>(std::vector<FT_Byte>())
                         : end <= size ? readData(face, start + 12, 16 * count)
                                       : std::nullopt;
    if (!records)
        return "the table directory is cut short (it lists " + std::to_string(count) + " tables)";
    std::optional<std::uint32_t> firstOutside;
    std::size_t outside = 0;
    tags.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const FT_Byte* record = records->data() + 16 * i;
        const std::uint32_t tag = be32(record);
        // Both are 32 bits wide: their sum cannot overflow 64.
        if (std::uint64_t(be32(record + 8)) + be32(record + 12) > size) {
            if (!firstOutside)
                firstOutside = tag;
            ++outside;
        }
        tags.insert(tag);
    }
    if (firstOutside) {
        std::string reason = "table " + tagName(*firstOutside) + " runs past the end of the file";
        if (outside > 1)
            reason += " (and " + std::to_string(outside - 1) + " more)";
        return reason;
    }
    return std::nullopt;
}

// The tables that FreeType and the shapers draw the face from.
std::optional<std::string> missingTables(const std::unordered_set<std::uint32_t>& tags)
{
    auto has = [&](std::uint32_t tag) { return tags.contains(tag); };
    std::vector<std::uint32_t> needed{FontFace::tag("cmap"), FontFace::tag("maxp"), FontFace::tag("name")};
    // An Apple bitmap font: 'bhed' in place of 'head', its glyphs in 'bdat',
    // and no horizontal metrics of its own.
    if (!has(FontFace::tag("head")) && has(FontFace::tag("bhed"))) {
        needed.insert(needed.end(), {FontFace::tag("bdat"), FontFace::tag("bloc")});
    } else {
        needed.insert(needed.end(), {FontFace::tag("head"), FontFace::tag("hhea"), FontFace::tag("hmtx")});
        const bool strikes = (has(FontFace::tag("CBDT")) && has(FontFace::tag("CBLC")))
                             || (has(FontFace::tag("EBDT")) && has(FontFace::tag("EBLC")))
                             || has(FontFace::tag("sbix"));
        const bool outlines = (has(FontFace::tag("glyf")) && has(FontFace::tag("loca")))
                              || has(FontFace::tag("CFF ")) || has(FontFace::tag("CFF2"));
        if (!strikes && !outlines)
            return has(FontFace::tag("glyf")) ? "table 'loca' is missing"
                 : has(FontFace::tag("loca")) ? "table 'glyf' is missing"
                                              : "the font has no glyph outlines ('glyf' or 'CFF ')";
    }
    for (std::uint32_t tag : needed)
        if (!has(tag))
            return "table " + tagName(tag) + " is missing";
    return std::nullopt;
}

// Loads and renders the glyph as a preview draws it; FreeType's error, or 0.
// `ink` tells whether the image has any pixels.
FT_Error draw(FT_Face face, FT_UInt glyph, bool& ink)
{
    auto drawWith = [&](FT_Int32 flags) {
        FT_Error error = FT_Load_Glyph(face, glyph, flags);
        if (!error && face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
            error = FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        return error;
    };
    FT_Error error = drawWith(FT_LOAD_COLOR | FT_LOAD_NO_HINTING);
    // A colour glyph that FreeType does not draw itself (an SVG document)
    // is drawn from its outline.
    if (error && drawWith(FT_LOAD_NO_HINTING) == 0)
        error = 0;
    ink = !error && face->glyph->bitmap.width > 0 && face->glyph->bitmap.rows > 0;
    return error;
}

// What drawing at the face's present size found.
struct Drawn {
    bool drawn = false;                // some glyph was drawn
    std::optional<std::string> damage; // a glyph that FreeType failed to draw
};

// Draws the glyphs of the first few characters past the space that the
// character map gives, until one leaves ink, else glyph 1 (glyph 0 when the
// face has no other). A glyph that a bitmap strike leaves out is no damage:
// strikes need not hold every glyph.
Drawn drawSome(FT_Face face)
{
    constexpr int attempts = 4;
    Drawn result;
    bool ink = false;
    int tried = 0;
    FT_UInt glyph = 0;
    for (FT_ULong c = face->charmap ? FT_Get_Next_Char(face, 0x20, &glyph) : 0; glyph != 0 && tried < attempts;
         c = FT_Get_Next_Char(face, c, &glyph), ++tried) {
        const FT_Error error = draw(face, glyph, ink);
        if (FT_ERROR_BASE(error) == FT_Err_Missing_Bitmap)
            continue;
        if (error) {
            result.damage = "the glyph of U+" + hex(static_cast<std::uint32_t>(c)) + " cannot be drawn ("
                            + freeTypeErrorText(error) + ")";
            return result;
        }
        result.drawn = true;
        if (ink)
            return result;
    }
    if (result.drawn)
        return result;
    const FT_UInt fallback = face->num_glyphs > 1 ? 1 : 0;
    const FT_Error error = draw(face, fallback, ink);
    if (error && FT_ERROR_BASE(error) != FT_Err_Missing_Bitmap)
        result.damage = "glyph " + std::to_string(fallback) + " cannot be drawn (" + freeTypeErrorText(error) + ")";
    result.drawn = !error;
    return result;
}

// Draws at a size of the face's own, which is left as it was afterwards: at
// 32 pixels for outlines, else in each bitmap strike until one draws. A face
// whose strikes leave out every glyph tried (an Apple bitmap font of empty
// images) draws nothing, which is no damage either.
std::optional<std::string> drawingDamage(FT_Face face)
{
    if (face->num_glyphs <= 0)
        return "the font has no glyphs";
    FT_Size previous = face->size;
    FT_Size own = nullptr;
    if (FT_New_Size(face, &own))
        return "the font cannot be given a size";
    FT_Activate_Size(own);
    std::optional<std::string> damage;
    if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
        if (const FT_Error error = FT_Set_Pixel_Sizes(face, 0, 32))
            damage = std::string("the font cannot be set to a size (") + freeTypeErrorText(error) + ")";
        else
            damage = drawSome(face).damage;
    } else {
        for (FT_Int strike = 0; strike < face->num_fixed_sizes; ++strike) {
            if (const FT_Error error = FT_Select_Size(face, strike)) {
                damage = std::string("a bitmap strike cannot be chosen (") + freeTypeErrorText(error) + ")";
                break;
            }
            Drawn drawn = drawSome(face);
            if (drawn.damage || drawn.drawn) {
                damage = std::move(drawn.damage);
                break;
            }
        }
    }
    FT_Activate_Size(previous);
    FT_Done_Size(own);
    return damage;
}

} // namespace

std::optional<std::string> FontFace::damage() const
{
    FT_Face face = FontFaceNative::face(*this);
    if (FT_IS_SFNT(face)) {
        std::unordered_set<std::uint32_t> tags;
        if (auto damage = directoryDamage(face, faceIndex(), tags))
            return damage;
        if (auto damage = missingTables(tags))
            return damage;
    }
    return drawingDamage(face);
}

} // namespace glyphora
