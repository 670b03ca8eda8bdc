#pragma once
// Every font reader over untrusted bytes: once as a whole font file (through
// the face handle, which also exercises FreeType and the WOFF decoders, and
// the painter of colour glyph graphs) and once as the bytes of each table
// that a reader takes directly. A reader may
// throw its documented errors (the Error template); anything else escapes.
// The fuzzer feeds it arbitrary bytes, and the parsing tests replay the
// inputs it once failed on.

#include "foundation/Error.h"
#include "parsing/FeatureExtractor.h"
#include "parsing/FontDataExtractor.h"
#include "parsing/FontPaletteExtractor.h"
#include "parsing/FontType.h"
#include "parsing/FormatExtractor.h"
#include "parsing/GPOSParser.h"
#include "parsing/GSUBParser.h"
#include "parsing/GlyphExtractor.h"
#include "parsing/NameExtractor.h"
#include "parsing/OS2Parser.h"
#include "parsing/OpenType.h"
#include "parsing/Parser.h"
#include "parsing/ReverseCharLookup.h"
#include "platform/facilities/fonts/ColorGlyphPainter.h"
#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

namespace glyphora::fuzzing {

// The work one input may cause. A real font can be large (a CJK collection
// of 27 MB: four faces whose CFF tables hold 15 MB each) and a hostile one can
// list 65,535 tables; both must stay well inside the fuzzer's timeout (10 s)
// under the sanitizers. The readers themselves see every byte of what they
// read; the harness chooses how much it hands them.
// Faces of a collection read: the first and one more show how the readers
// take a face index.
inline constexpr int maxFaces = 2;
// Tables read per face, in directory order: sound fonts have about twenty.
inline constexpr std::size_t maxTables = 64;
// Bytes of one table (or of the input as a table) handed to the table
// readers: the headers, offsets and first records of every table fit.
inline constexpr std::size_t maxTableBytes = std::size_t(1) << 16;
// Comparisons the tracing of substitutions back to text may do for one
// table: a CJK font's GSUB spends the panel's whole budget (2^24) in some
// 12 s under the sanitizers.
inline constexpr std::int64_t maxTracingWork = std::int64_t(1) << 18;

// Colour glyphs painted from a 'COLR' graph: the first few of its base
// glyphs, at the default axis values and at each axis's far end, onto a
// small canvas. The painter's own bounds stay as previews use them but for
// the pixels visited and the variation terms, which sixteen drawings of a
// small canvas must share within the fuzzer's timeout.
inline constexpr std::size_t maxPaintedGlyphs = 8;
inline constexpr std::int64_t maxPaintedPixels = std::int64_t(1) << 22;
inline constexpr std::int64_t maxVariationTerms = std::int64_t(1) << 18;

template <typename F>
inline void tolerate(F&& read)
{
    try {
        read();
    } catch (const ErrorBase&) {
        // A documented failure of a reader.
    }
}

// A substitution table, then what the features panel does with it: expand a
// feature and trace the first few expanded inputs back to text (for the
// first few features), through one lookup for the font as the panel keeps
// one, so that all the tracing spends from one work budget.
inline void inspectSubstitutions(const Parser::Bytes& bytes)
{
    auto gsub = std::make_shared<const GSUB>(GSUBParser().parse(bytes));
    std::vector<OpenType::Feature> features;
    for (const OpenType::Script& script : gsub->scripts)
        if (script.defaultLangSys)
            features.insert(features.end(), script.defaultLangSys->features.begin(), script.defaultLangSys->features.end());
    ReverseCharLookup lookup(nullptr, gsub, features, maxTracingWork);
    for (std::size_t f = 0; f < features.size() && f < 4; ++f) {
        const std::vector<GSUB::ExpandedSubstitution> expanded = gsub->expandedSubstitutions(features[f].lookupIndices);
        for (std::size_t i = 0; i < expanded.size() && i < 4; ++i)
            lookup.resolve(expanded[i]);
    }
}

// The bytes of one table through every reader that takes table bytes, at
// most maxTableBytes of them.
inline void readTables(const Parser::Bytes& whole, std::uint32_t glyphCount)
{
    auto buffer = std::make_shared<const Parser::Bytes>(
        whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(std::min(whole.size(), maxTableBytes)));
    const Parser::Bytes& bytes = *buffer;
    tolerate([&] { NameExtractor::extract(bytes); });
    tolerate([&] { OS2Parser::parse(bytes); });
    tolerate([&] { FontPaletteExtractor::extract(bytes, bytes); });
    tolerate([&] { GPOSParser().parse(bytes); });
    FeatureExtractor::aatFeatures(bytes, "fuzz");
    FeatureExtractor::featureTags(bytes, FontFace::tag("GSUB"), "fuzz");
    tolerate([&] { inspectSubstitutions(bytes); });
    tolerate([&] { GlyphExtractor::readCmap(buffer, glyphCount); });
    tolerate([&] { GlyphExtractor::readPostNames(buffer); });
    tolerate([&] { GlyphExtractor::readCFFCharset(buffer); });
    tolerate([&] { GlyphExtractor::readCFFDict(bytes); });
    tolerate([&] {
        Parser parser(buffer);
        OpenType::readCoverage(parser);
    });
    tolerate([&] {
        Parser parser(buffer);
        OpenType::readClassDef(parser);
    });
    tolerate([&] {
        Parser parser(buffer);
        OpenType::readScriptList(parser, 0, {});
    });
    tolerate([&] {
        Parser parser(buffer);
        while (parser.remaining() > 0)
            parser.readIndex();
    });
}

// Every reader of a face, on its own and through its tables.
inline void readFace(const FontFace& face)
{
    FormatExtractor().extract(face);
    tolerate([&] { FontPaletteExtractor::extract(face); });
    face.postScriptName();
    face.name(1);
    const unsigned glyphs = face.glyphCount();
    const std::vector<std::uint32_t> tags = face.tableTags();
    for (std::size_t t = 0; t < tags.size() && t < maxTables; ++t) {
        if (auto table = face.copyTable(tags[t]))
            readTables(*table, glyphs);
    }
    GlyphExtractor::getGlyphNames([&](std::uint32_t tag) -> Parser::Buffer {
        auto table = face.copyTable(tag);
        return table ? std::make_shared<const Parser::Bytes>(std::move(*table)) : nullptr;
    });
    FeatureExtractor::transformFeatures(face);
}

inline void paintColorGlyphs(const std::filesystem::path& path, int index)
{
    const std::shared_ptr<FreeTypeLibrary> library = FreeTypeLibrary::forThisThread();
    FT_Face face = nullptr;
    {
        std::lock_guard hold(library->faceLifecycleLock());
        if (FT_New_Face(library->handle(), path.c_str(), index, &face))
            return;
    }
    const std::vector<std::uint8_t> table = ColorGlyphPainter::readTable(face);
    // The glyphs of the base glyph list, read as the painter reads it.
    std::vector<unsigned> glyphs;
    const auto u32 = [&](std::size_t at) -> std::size_t {
        if (at > table.size() || table.size() - at < 4)
            return 0;
        return std::size_t(table[at]) << 24 | std::size_t(table[at + 1]) << 16 | std::size_t(table[at + 2]) << 8
               | table[at + 3];
    };
    const std::size_t list = u32(14);
    for (std::size_t i = 0; list != 0 && i < u32(list) && i < maxPaintedGlyphs; ++i) {
        const std::size_t at = list + 4 + i * 6;
        if (at + 2 > table.size())
            break;
        glyphs.push_back(unsigned(table[at]) << 8 | table[at + 1]);
    }
    FT_Color palette[] = {{0, 0, 255, 255}, {0, 255, 0, 128}, {255, 0, 0, 255}};
    const ColorGlyphPainter::Colors colors{palette, {0, 0, 0, 1}};
    ColorGlyphPainter::Limits limits;
    limits.pixelVisits = maxPaintedPixels;
    limits.variationTerms = maxVariationTerms;
    const auto paint = [&] {
        const ColorGlyphPainter painter(library->handle(), face, table, colors, limits);
        for (unsigned glyph : glyphs) {
            auto canvas = RasterCanvas::make(48, 48, 1);
            if (canvas && painter.hasPaint(glyph))
                painter.draw(glyph, 4, 40, 40, *canvas);
        }
    };
    if (!glyphs.empty()) {
        paint();
        FT_MM_Var* axes = nullptr;
        if (FT_HAS_MULTIPLE_MASTERS(face) && !FT_Get_MM_Var(face, &axes)) {
            std::vector<FT_Fixed> far(axes->num_axis);
            for (FT_UInt i = 0; i < axes->num_axis; ++i)
                far[i] = i % 2 ? axes->axis[i].minimum : axes->axis[i].maximum;
            FT_Done_MM_Var(library->handle(), axes);
            if (!FT_Set_Var_Design_Coordinates(face, FT_UInt(far.size()), far.data()))
                paint();
        }
    }
    std::lock_guard hold(library->faceLifecycleLock());
    FT_Done_Face(face);
}

// Every face of the font file at `path`, as the importer and the detail
// views read it. Each face is opened once: FreeType takes over a second to
// open a face whose directory lists 65,535 tables.
inline void readFontFile(const std::filesystem::path& path)
{
    tolerate([&] { FontType::fromContent(path); });
    tolerate([&] {
        auto face = std::make_shared<const FontFace>(path, 0);
        const int faces = face->fileFaceCount();
        for (int index = 0; index < faces && index < maxFaces; ++index) {
            if (index > 0)
                face = std::make_shared<const FontFace>(path, index);
            tolerate([&] { readFace(*face); });
            // The import's check of a new face: its directory, its tables, a glyph drawn.
            face->damage();
            paintColorGlyphs(path, index);
            // Everything the importer reads of a face; the extractor never throws.
            const FontDataExtractor extractor(face);
            extractor.displayName();
            extractor.localizedFamilyName();
            extractor.digest();
            extractor.digest2();
            extractor.neutral();
            extractor.languageKeys();
            extractor.variationAxes();
            extractor.glyphScale();
            extractor.embedding();
        }
    });
}

} // namespace glyphora::fuzzing
