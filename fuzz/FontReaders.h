#pragma once
// Every font reader over untrusted bytes: once as a whole font file (through
// the face handle, which also exercises FreeType and the WOFF decoders) and
// once as the bytes of each table that a reader takes directly. A reader may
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
#include "platform/fonts/FontFace.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace glyphora::fuzzing {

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
// first few features: each may take its whole work budget).
inline void inspectSubstitutions(const Parser::Bytes& bytes)
{
    auto gsub = std::make_shared<const GSUB>(GSUBParser().parse(bytes));
    std::vector<OpenType::Feature> features;
    for (const OpenType::Script& script : gsub->scripts)
        if (script.defaultLangSys)
            features.insert(features.end(), script.defaultLangSys->features.begin(), script.defaultLangSys->features.end());
    for (std::size_t f = 0; f < features.size() && f < 4; ++f) {
        const std::vector<GSUB::ExpandedSubstitution> expanded = gsub->expandedSubstitutions(features[f].lookupIndices);
        for (std::size_t i = 0; i < expanded.size() && i < 4; ++i)
            ReverseCharLookup(nullptr, gsub, features).resolve(expanded[i]);
    }
}

// The bytes of one table through every reader that takes table bytes.
inline void readTables(const Parser::Bytes& bytes, std::uint32_t glyphCount)
{
    auto buffer = std::make_shared<const Parser::Bytes>(bytes);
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

// Every face of the font file at `path`, as the importer and the detail
// views read it.
inline void readFontFile(const std::filesystem::path& path)
{
    tolerate([&] { FontType::fromContent(path); });
    tolerate([&] {
        int faces = FontFace::faceCount(path);
        for (int index = 0; index < faces && index < 4; ++index) {
            FontFace face(path, index);
            FormatExtractor().extract(face);
            tolerate([&] { FontPaletteExtractor::extract(face); });
            face.postScriptName();
            face.name(1);
            const unsigned glyphs = face.glyphCount();
            for (std::uint32_t tag : face.tableTags()) {
                if (auto table = face.copyTable(tag))
                    readTables(*table, glyphs);
            }
            GlyphExtractor::getGlyphNames([&](std::uint32_t tag) -> Parser::Buffer {
                auto table = face.copyTable(tag);
                return table ? std::make_shared<const Parser::Bytes>(std::move(*table)) : nullptr;
            });
            FeatureExtractor::transformFeatures(face);
        }
        // Everything the importer reads of a face; the extractor never throws.
        for (int index = 0; index < faces && index < 4; ++index) {
            const FontDataExtractor extractor(std::make_shared<const FontFace>(path, index));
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
