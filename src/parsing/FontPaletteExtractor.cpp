#include "parsing/FontPaletteExtractor.h"

#include "parsing/NameExtractor.h"
#include "platform/facilities/fonts/FontFace.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace glyphora {

namespace {

constexpr std::uint16_t noLabel = 0xFFFF;

// The labels of a palette table, found by name id in the 'name' table. The
// 'name' table is read once, on the first label asked for, each id apart: a
// broken record of another id (an odd-length UTF-16 string, say) costs only
// the labels of that id.
class LabelReader {
public:
    explicit LabelReader(std::optional<Parser::Bytes> nameTable) : nameTable_(std::move(nameTable)) {}

    // The string of the first record of that id in table order; none for
    // 0xFFFF, an id without records, an id whose records cannot be read, or
    // a 'name' table whose header or record list cannot be read.
    std::optional<std::string> label(std::uint16_t nameID)
    {
        if (nameID == noLabel)
            return std::nullopt;
        if (!names_) {
            names_.emplace();
            if (nameTable_) {
                try {
                    std::vector<std::uint16_t> unreadable;
                    for (NameExtractor::NameEntry& entry : NameExtractor::extractEachID(std::move(*nameTable_), unreadable))
                        names_->try_emplace(entry.nameID, std::move(entry.name));
                } catch (const Error<Parser::ParserError>&) {
                    names_->clear();
                }
            }
        }
        const auto found = names_->find(nameID);
        if (found == names_->end())
            return std::nullopt;
        return found->second;
    }

private:
    std::optional<Parser::Bytes> nameTable_;
    std::optional<std::map<std::uint16_t, std::string>> names_;
};

SRGBColor colorRecord(Parser& parser)
{
    const double blue = parser.readUInt8();
    const double green = parser.readUInt8();
    const double red = parser.readUInt8();
    const double alpha = parser.readUInt8();
    return SRGBColor{red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
}

} // namespace

std::optional<FontPalette> FontPaletteExtractor::extract(const FontFace& font)
{
    std::optional<Parser::Bytes> cpal;
    try {
        cpal = font.copyTable(FontFace::tag("CPAL"));
    } catch (const Error<FontFace::FaceError>& error) {
        raise(Parser::ParserError::outOfBounds, "the palette table cannot be read: " + error.message());
    }
    if (!cpal)
        return std::nullopt;
    std::optional<Parser::Bytes> nameTable;
    try {
        nameTable = font.copyTable(FontFace::tag("name"));
    } catch (const Error<FontFace::FaceError>&) {
        // Unreadable names only cost the labels.
    }
    return extract(std::move(cpal), std::move(nameTable));
}

std::optional<FontPalette> FontPaletteExtractor::extract(std::optional<Parser::Bytes> cpal,
                                                         std::optional<Parser::Bytes> nameTable)
{
    if (!cpal)
        return std::nullopt;
    Parser parser(std::move(*cpal));
    const std::uint16_t version = parser.readUInt16();
    const std::uint16_t numPaletteEntries = parser.readUInt16();
    const std::uint16_t numPalettes = parser.readUInt16();
    parser.skip(2); // numColorRecords: the palettes' own counts say what is read
    const std::uint32_t colorRecordsArrayOffset = parser.readUInt32();
    const std::vector<std::uint16_t> colorRecordIndices = parser.readUInt16Array(numPalettes);

    if (std::int64_t(numPalettes) * numPaletteEntries > maximumColorCount)
        raise(Parser::ParserError::outOfBounds,
              "the palette table claims " + std::to_string(numPalettes) + " palettes of "
                  + std::to_string(numPaletteEntries) + " colours, more than "
                  + std::to_string(maximumColorCount) + " in all");

    std::vector<std::optional<std::string>> paletteLabels(numPalettes);
    std::vector<std::optional<std::uint32_t>> paletteTypes(numPalettes);
    std::vector<std::optional<std::string>> entryLabels(numPaletteEntries);

    // Only version 1 has these offsets; other versions may have anything
    // after the index list.
    if (version == 1) {
        const std::uint32_t typesOffset = parser.readUInt32();
        const std::uint32_t labelsOffset = parser.readUInt32();
        const std::uint32_t entryLabelsOffset = parser.readUInt32();
        LabelReader labels(std::move(nameTable));
        if (typesOffset != 0) {
            parser.seek(typesOffset);
            if (parser.remaining() < std::int64_t(4) * numPalettes)
                raise(Parser::ParserError::outOfBounds, "the palette type list runs past the end of the table");
            for (auto& type : paletteTypes)
                type = parser.readUInt32();
        }
        if (labelsOffset != 0) {
            parser.seek(labelsOffset);
            const std::vector<std::uint16_t> ids = parser.readUInt16Array(numPalettes);
            for (std::size_t i = 0; i < ids.size(); ++i)
                paletteLabels[i] = labels.label(ids[i]);
        }
        if (entryLabelsOffset != 0) {
            parser.seek(entryLabelsOffset);
            const std::vector<std::uint16_t> ids = parser.readUInt16Array(numPaletteEntries);
            for (std::size_t i = 0; i < ids.size(); ++i)
                entryLabels[i] = labels.label(ids[i]);
        }
    }

    FontPalette palette;
    palette.colors = std::move(entryLabels);
    palette.presets.reserve(numPalettes);
    for (std::size_t i = 0; i < numPalettes; ++i) {
        // 32-bit offset plus up to 4 × 65,535: beyond 32 bits, never beyond 64.
        const std::int64_t start = std::int64_t(colorRecordsArrayOffset) + std::int64_t(4) * colorRecordIndices[i];
        if (start > parser.size() || parser.size() - start < std::int64_t(4) * numPaletteEntries)
            raise(Parser::ParserError::outOfBounds,
                  "the colour records of palette " + std::to_string(i) + " run past the end of the table");
        parser.seek(start);
        FontPalette::Preset preset;
        preset.name = std::move(paletteLabels[i]);
        preset.props = paletteTypes[i];
        preset.colors.reserve(numPaletteEntries);
        for (std::uint16_t entry = 0; entry < numPaletteEntries; ++entry)
            preset.colors.push_back(colorRecord(parser));
        palette.presets.push_back(std::move(preset));
    }
    return palette;
}

} // namespace glyphora
