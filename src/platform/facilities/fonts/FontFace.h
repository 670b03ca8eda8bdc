#pragma once
// One face of one font file, the handle through which all font-reading code
// reaches a font: its tables, names and a few header facts. FreeType does the
// reading; this header keeps FreeType out of everything that includes it.
//
// A handle may be created on one thread and used or destroyed on another, but
// only one thread may use a given handle at a time. Separate handles can be
// used in parallel. A moved-from handle may only be destroyed or assigned to.

#include "foundation/CharacterSet.h"
#include "platform/facilities/fonts/FontFaceError.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphora {

class FaceLanguageCache;

class FontFace {
public:
    using FaceError = FontFaceError;

    // Extents in font units, y upwards; from the 'head' table for sfnt faces.
    struct BoundingBox {
        std::int32_t xMin = 0;
        std::int32_t yMin = 0;
        std::int32_t xMax = 0;
        std::int32_t yMax = 0;
        friend bool operator==(const BoundingBox&, const BoundingBox&) = default;
    };

    // A table tag as a number, first character in the most significant byte:
    // tag("glyf") == 0x676C7966.
    template <std::size_t N>
    static constexpr std::uint32_t tag(const char (&text)[N]) noexcept
    {
        static_assert(N == 5, "a table tag has exactly four characters");
        return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16)
            | (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
    }

    // How a face reaches its file's bytes while it is open.
    enum class FileReading {
        // Mapped into memory, read where needed: for a face kept open.
        mapped,
        // A file of up to 1 MiB read whole when the face opens, larger ones
        // mapped: for faces read through once and closed, many threads at
        // once, which would otherwise wait for each other mapping and
        // unmapping their files.
        readWhole,
    };

    // Opens face `faceIndex` (0 for a single-face file) of the font file at
    // `path`. OpenType/TrueType, collections, WOFF and WOFF2, PostScript Type 1
    // (PFA, PFB) and data-fork suitcases are read. Throws Error<FaceError>.
    explicit FontFace(const std::filesystem::path& path, int faceIndex = 0,
                      FileReading reading = FileReading::mapped);

    // The bytes of one font file, read once so that several of its faces (a
    // collection's) open from them, as FileReading::readWhole reads them for
    // one face: a file of up to 1 MiB read whole, a larger one mapped. Each
    // face opened from them holds them until it closes.
    class FileData;
    // Throws Error<FaceError> for what is not a readable file, like the
    // constructor; a file that cannot be read so is opened by its path.
    static std::shared_ptr<const FileData> readFile(const std::filesystem::path& path);
    // Opens face `faceIndex` of the file whose bytes `file` holds; throws
    // like the constructor above.
    FontFace(std::shared_ptr<const FileData> file, int faceIndex);
    ~FontFace();
    FontFace(FontFace&&) noexcept;
    FontFace& operator=(FontFace&&) noexcept;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // How many faces the file holds (1 for a single font, n for a collection
    // or suitcase). Named instances of a variable font are not faces.
    // Throws Error<FaceError> like the constructor.
    static int faceCount(const std::filesystem::path& path);
    // The same count for the file of an open face, without opening the file
    // again: opening a face parses a PostScript Type 1 font in full, so a
    // reader of every face opens face 0 first and takes the count from it.
    int fileFaceCount() const noexcept;

    const std::filesystem::path& path() const noexcept;
    int faceIndex() const noexcept;

    // A copy of the table with this tag; none when the face has no such table
    // (every tag of a face without sfnt tables, such as Type 1). Tables of
    // WOFF and WOFF2 files come decompressed. Throws Error<FaceError> with
    // invalidTable when a listed table cannot be read.
    std::optional<std::vector<std::uint8_t>> copyTable(std::uint32_t tableTag) const;

    // The tags of the face's tables in table-directory order; empty for a
    // face without sfnt tables (Type 1).
    std::vector<std::uint32_t> tableTags() const;

    // The tags that the font's table directory lists but tableTags() leaves
    // out, in directory order: tables whose data lies past the end of the
    // file, which the reader drops, so that the face reads as if it lacked
    // them. Empty for a sound font and for a face without sfnt tables.
    std::vector<std::uint32_t> unreadableTableTags() const;

    // What makes the face unfit to keep as a font, in words for the user and
    // without the file's path; none for a sound face. An sfnt face's table
    // directory and every table it lists must lie within the font data (the
    // decompressed font of a WOFF or WOFF2 file; a collection's face by its
    // own directory), and the face must hold the tables it is drawn from:
    // cmap, head, hhea, hmtx, maxp, name and outlines (glyf with loca, CFF or
    // CFF2) or colour or bitmap strikes (CBDT, EBDT, sbix; an Apple bitmap
    // font its bhed, bdat and bloc). Every face, sfnt or not (Type 1, PCF),
    // must let FreeType draw a glyph as a preview draws it: the glyphs of the
    // first few characters past the space that its character map gives,
    // until one leaves ink, else glyph 1; a glyph that a bitmap strike leaves
    // out is no damage. Costs a look at the directory and a glyph or a few;
    // uses the handle like any other call.
    std::optional<std::string> damage() const;

    // The face's PostScript name; empty when the face names none.
    std::string postScriptName() const;

    // The text of one 'name' table entry in UTF-8, from the English record:
    // Windows US English first, else Mac English, else the first record of
    // that ID that can be decoded (Unicode and Windows UTF-16, Mac Roman).
    // None when the face has no such entry. Faces without a 'name' table
    // (Type 1) answer the IDs 0 (notice), 1 (family), 2 (style), 4 (full
    // name), 5 (version) and 6 (PostScript name) from their font info.
    std::optional<std::string> name(std::uint16_t nameID) const;

    // The text of one 'name' table entry in the language that best matches
    // `preferredLanguages` (language tags such as "de-CH", most preferred
    // first): a record of the same language and region first, else one of the
    // same language; among equally good records Windows before Macintosh
    // before Unicode. Falls back to name(nameID) when no record matches.
    std::optional<std::string> localizedName(std::uint16_t nameID,
                                             const std::vector<std::string>& preferredLanguages) const;
    // The same for the user's languages (userLanguages()).
    std::optional<std::string> localizedName(std::uint16_t nameID) const;

    // The user's languages from the environment (LANGUAGE, then LC_ALL,
    // LC_MESSAGES or LANG) as language tags, most preferred first: "de_CH.UTF-8"
    // gives "de-CH". Empty for the C and POSIX locales.
    static std::vector<std::string> userLanguages();

    unsigned glyphCount() const noexcept;
    // 0 for a face without scalable outlines.
    unsigned unitsPerEm() const noexcept;
    BoundingBox boundingBox() const noexcept;

    // The reader's name of the face's format: "TrueType", "CFF", "Type 1",
    // "CID Type 1", "Type 42", "BDF", "PCF", "PFR", "Windows FNT".
    std::string formatName() const;
    // Whether the face is built of sfnt tables (TrueType, OpenType, WOFF...).
    bool isSfnt() const noexcept;
    // Whether the face has outlines (as opposed to bitmaps only).
    bool isScalable() const noexcept;
    // Whether the face says all its glyphs share one advance: 'post'
    // isFixedPitch in an sfnt, the CFF top DICT's or Type 1 FontInfo's
    // isFixedPitch otherwise, or a bitmap face of one cell width.
    bool isFixedWidth() const noexcept;

    // --- Glyphs and metrics -------------------------------------------------
    // All in font units, unhinted and unscaled; a variable face answers for
    // its default instance.

    // The glyph that the face's Unicode character map gives `character`; none
    // when the face maps nothing to it (or only glyph 0) or has no Unicode map.
    // The map is the last full-repertoire Unicode record ((3,10) or (0,4)),
    // else the last other Unicode record, never a format 14 record of
    // variation sequences; a Windows symbol map (3,0) is not a Unicode map.
    std::optional<unsigned> glyphForCharacter(char32_t character) const;
    // Every character to which that map gives a glyph other than 0; empty
    // without a Unicode map.
    CharacterSet characterSet() const;

    // The character map that lists a face's characters: the Unicode map as
    // above, else the Windows symbol map (3,0) with its codes as the table
    // states them (U+F020...). Pairs of character and glyph in ascending
    // character order, glyph 0 left out; empty without either map.
    std::vector<std::pair<std::uint32_t, unsigned>> characterGlyphs() const;

    // Whether the glyph leaves ink: a non-empty outline, else (a bitmap or
    // colour glyph without outline) a bitmap of some strike with a non-empty
    // box. False for a glyph id not below glyphCount() and for a glyph that
    // cannot be loaded. Unlike the rest of the handle, several threads may
    // ask at once: each call borrows a reader of its own over the same file
    // bytes from a pool the handle keeps, never the handle's own.
    bool glyphHasInk(unsigned glyph) const;

    struct GlyphMetrics {
        std::int32_t advance = 0;            // horizontal advance width
        std::optional<BoundingBox> bounds;   // the outline's control box; none without ink
        friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
    };
    // None for a glyph id not below glyphCount() and for a glyph without an
    // outline that can be loaded (a bitmap-only glyph, broken glyph data).
    std::optional<GlyphMetrics> glyphMetrics(unsigned glyph) const;

    struct VerticalMetrics {
        std::int32_t ascender = 0;                 // above the baseline, positive
        std::int32_t descender = 0;                // below the baseline, negative
        std::optional<std::int32_t> xHeight;       // OS/2 sxHeight, from OS/2 version 2 on
        friend bool operator==(const VerticalMetrics&, const VerticalMetrics&) = default;
    };
    // Ascender and descender from 'hhea', or from OS/2 when 'hhea' states
    // none; a face without them answers 0.
    VerticalMetrics verticalMetrics() const;

    // What the face says about its own style. The OS/2 fields come from the
    // face's own table, also where FreeType leaves it unread (bitmap-only
    // faces), each only when the table is long enough to hold it.
    struct StyleFacts {
        std::optional<std::uint16_t> weightClass;  // OS/2 usWeightClass
        std::optional<std::uint16_t> widthClass;   // OS/2 usWidthClass
        // Degrees counter-clockwise from the vertical ('post', or the Type 1
        // font info): an italic leaning to the right has a negative angle.
        double italicAngle = 0;
        bool italic = false;  // OS/2 fsSelection, 'head' macStyle or the Type 1 font info
        bool bold = false;    // the same sources
        friend bool operator==(const StyleFacts&, const StyleFacts&) = default;
    };
    StyleFacts styleFacts() const;

    // --- Variations ----------------------------------------------------------

    struct VariationAxis {
        std::uint32_t tag = 0;
        double minimum = 0;
        double defaultValue = 0;
        double maximum = 0;
        std::optional<std::string> name;  // from the axis's 'name' entry; none when it has none
        bool isHidden = false;            // the font asks for the axis to be kept from users
        friend bool operator==(const VariationAxis&, const VariationAxis&) = default;
    };
    struct NamedInstance {
        std::vector<double> coordinates;  // one per axis, in axis order
        std::optional<std::string> name;  // the instance's subfamily name entry, as name() reads it
        // The ID of that entry, for reading it in the user's language; none
        // when the instance names no entry.
        std::optional<std::uint16_t> nameID;
        friend bool operator==(const NamedInstance&, const NamedInstance&) = default;
    };
    enum class VariationError {
        unreadableVariations,  // the face has variation tables the reader cannot read
    };
    // The design axes of a variable face in 'fvar' order; empty for a face
    // without variations. Throws Error<VariationError>.
    std::vector<VariationAxis> variationAxes() const;
    // The named instances that the face's 'fvar' table lists, in its order;
    // empty for a face without them. The default instance is one of them only
    // when the table lists it. Throws Error<VariationError>.
    std::vector<NamedInstance> namedInstances() const;

    // --- Languages and layout features -----------------------------------------

    // The languages whose characters the face covers, as fontconfig names
    // them ("en", "de", "zh-tw"), in fontconfig's order: the language set of
    // fontconfig's query of the face. None when fontconfig cannot read the
    // face's characters or does not describe the face. A reader of several
    // faces of one file passes one cache for all of them, so that faces
    // sharing a character map have it read once.
    std::optional<std::vector<std::string>> languages(FaceLanguageCache* cache = nullptr) const;

    // One setting of an AAT feature type of the 'feat' table.
    struct AATFeatureSetting {
        std::uint16_t selector = 0;
        std::optional<std::string> name;  // none when the font names it nowhere
        bool isDefault = false;           // the setting an exclusive feature starts in
        friend bool operator==(const AATFeatureSetting&, const AATFeatureSetting&) = default;
    };
    struct AATFeatureDescription {
        std::uint16_t type = 0;
        std::optional<std::string> name;
        bool isExclusive = false;  // exactly one setting is in force at a time
        std::vector<AATFeatureSetting> settings;
        friend bool operator==(const AATFeatureDescription&, const AATFeatureDescription&) = default;
    };
    // The feature types of the face's 'feat' table in table order; empty
    // without a usable table.
    std::vector<AATFeatureDescription> aatFeatures() const;

    struct OpenTypeFeatureDescription {
        std::uint32_t tag = 0;
        // The font's own label for the feature (stylistic sets, character
        // variants); none when it gives none.
        std::optional<std::string> name;
        friend bool operator==(const OpenTypeFeatureDescription&, const OpenTypeFeatureDescription&) = default;
    };
    // The feature tags of GSUB, then those of GPOS that GSUB lacks, each once,
    // in feature-list order; empty without usable tables.
    std::vector<OpenTypeFeatureDescription> openTypeFeatures() const;

private:
    friend struct FontFaceNative;
    struct Impl;
    // Opens the face from `file` when it holds the bytes, else by its path.
    void open(std::shared_ptr<const FileData> file, const std::filesystem::path& path, int faceIndex);
    std::unique_ptr<Impl> impl_;
};

} // namespace glyphora
