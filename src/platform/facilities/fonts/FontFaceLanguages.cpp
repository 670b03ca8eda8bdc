// The languages a face covers, as fontconfig computes them from the face's
// character map: the same answer the rest of the desktop gets for the file.
//
// fontconfig's full query of a face also reads its names, style, spacing and
// capabilities; only the coverage is wanted here, so the language set is
// made the way that query makes it, from the same pieces: the character map
// fontconfig reads, its orthographies, and its rule for fonts that claim a
// single one of the Han languages.

#include "platform/facilities/fonts/FaceLanguageCache.h"
#include "platform/facilities/fonts/FontFace.h"

#include "platform/facilities/fonts/FreeTypeLibrary.h"

#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

namespace {

struct CharSetRelease {
    void operator()(FcCharSet* set) const { FcCharSetDestroy(set); }
};
struct LangSetRelease {
    void operator()(FcLangSet* set) const { FcLangSetDestroy(set); }
};
struct StrSetRelease {
    void operator()(FcStrSet* set) const { FcStrSetDestroy(set); }
};
struct StrListRelease {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

// The Han languages a font may claim through its OS/2 code-page bits. A font
// that claims exactly one of them covers none of the others, whatever its
// characters: the shapes of one region are not those of another.
struct HanCodePage {
    int bit;
    std::string_view language;
};
constexpr std::array<HanCodePage, 4> hanCodePages{{{17, "ja"}, {18, "zh-cn"}, {19, "ko"}, {20, "zh-tw"}}};

// One block of 256 characters of a charset: its first character and which
// of them are in, as fontconfig stores them.
struct CharacterBlock {
    FcChar32 first = 0;
    std::array<FcChar32, FC_CHARSET_MAP_SIZE> bits{};
};

// One of fontconfig's orthographies, with what the coverage test needs.
struct Orthography {
    std::string language;
    const FcCharSet* charset = nullptr;  // fontconfig's own, never freed
    std::vector<CharacterBlock> blocks;  // the charset's blocks, in order
    bool isHan = false;                  // one of hanCodePages
};

std::vector<CharacterBlock> blocksOf(const FcCharSet* charset)
{
    std::vector<CharacterBlock> blocks;
    CharacterBlock block;
    FcChar32 next = 0;
    for (FcChar32 first = FcCharSetFirstPage(charset, block.bits.data(), &next); first != FC_CHARSET_DONE;
         first = FcCharSetNextPage(charset, block.bits.data(), &next)) {
        block.first = first;
        blocks.push_back(block);
    }
    return blocks;
}

// The characters a Unicode character map reaches, in blocks of 256 like
// fontconfig's charsets; only the blocks that hold a character take room.
class Coverage {
public:
    static constexpr FcChar32 limit = 0x110000;
    Coverage() : slots_(limit / 256, none) {}

    void add(FcChar32 c)
    {
        std::uint16_t& slot = slots_[c / 256];
        if (slot == none) {
            slot = static_cast<std::uint16_t>(blocks_.size());
            blocks_.emplace_back();
        }
        blocks_[slot][(c % 256) / 32] |= FcChar32(1) << (c % 32);
    }

    bool includes(const std::vector<CharacterBlock>& charset) const
    {
        for (const auto& block : charset) {
            const std::uint16_t slot = block.first < limit ? slots_[block.first / 256] : none;
            if (slot == none)
                return false;
            for (std::size_t word = 0; word < block.bits.size(); ++word)
                if (block.bits[word] & ~blocks_[slot][word])
                    return false;
        }
        return true;
    }

private:
    static constexpr std::uint16_t none = 0xFFFF;
    std::vector<std::uint16_t> slots_;
    std::vector<std::array<FcChar32, FC_CHARSET_MAP_SIZE>> blocks_;
};

// fontconfig's orthographies, built into the library and the same for the
// life of the process.
const std::vector<Orthography>& orthographies()
{
    static const std::vector<Orthography> all = [] {
        std::vector<Orthography> list;
        std::unique_ptr<FcStrSet, StrSetRelease> languages(FcGetLangs());
        if (!languages)
            return list;
        std::unique_ptr<FcStrList, StrListRelease> codes(FcStrListCreate(languages.get()));
        if (!codes)
            return list;
        while (FcChar8* code = FcStrListNext(codes.get())) {
            Orthography orthography;
            orthography.language = reinterpret_cast<const char*>(code);
            orthography.charset = FcLangGetCharSet(code);
            if (!orthography.charset)
                continue;
            orthography.blocks = blocksOf(orthography.charset);
            for (const auto& han : hanCodePages)
                orthography.isHan = orthography.isHan || orthography.language == han.language;
            list.push_back(std::move(orthography));
        }
        return list;
    }();
    return all;
}

const Orthography* orthography(std::string_view language)
{
    for (const auto& entry : orthographies())
        if (entry.language == language)
            return &entry;
    return nullptr;
}

// The one Han language the face claims alone through its code pages; none
// when it claims none of them or several.
const Orthography* exclusiveHanLanguage(FT_Face face)
{
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version < 1 || os2->version == 0xFFFF)
        return nullptr;
    std::optional<std::string_view> claimed;
    for (const auto& han : hanCodePages) {
        const FT_ULong bits = han.bit < 32 ? os2->ulCodePageRange1 : os2->ulCodePageRange2;
        if (!(bits & (FT_ULong(1) << (han.bit % 32))))
            continue;
        if (claimed)
            return nullptr;
        claimed = han.language;
    }
    return claimed ? orthography(*claimed) : nullptr;
}

// Whether fontconfig's orthographies name any control character: when none
// does, the languages of a face depend on its character map alone, not on
// the glyphs that fontconfig loads to check control characters.
bool orthographiesIgnoreControlCharacters()
{
    static const bool ignore = [] {
        for (const auto& entry : orthographies())
            for (FcChar32 c = 0; c < 0x20; ++c)
                if (FcCharSetHasChar(entry.charset, c))
                    return false;
        return true;
    }();
    return ignore;
}

// The languages whose orthographies `covers` finds covered, in the order
// fontconfig lists a language set.
template <typename Covers>
std::optional<std::vector<std::string>> coveredLanguages(const Orthography* exclusive, Covers&& covers)
{
    std::unique_ptr<FcLangSet, LangSetRelease> covered(FcLangSetCreate());
    if (!covered)
        return std::nullopt;
    for (const auto& entry : orthographies()) {
        // fontconfig tells the claimed Han language from the others by the
        // number of blocks of their charsets.
        if (exclusive && entry.isHan && entry.blocks.size() != exclusive->blocks.size())
            continue;
        if (covers(entry) && !FcLangSetAdd(covered.get(), reinterpret_cast<const FcChar8*>(entry.language.c_str())))
            return std::nullopt;
    }
    std::unique_ptr<FcStrSet, StrSetRelease> set(FcLangSetGetLangs(covered.get()));
    if (!set)
        return std::nullopt;
    std::unique_ptr<FcStrList, StrListRelease> list(FcStrListCreate(set.get()));
    if (!list)
        return std::nullopt;
    std::vector<std::string> codes;
    while (FcChar8* code = FcStrListNext(list.get()))
        codes.emplace_back(reinterpret_cast<const char*>(code));
    return codes;
}

// Through fontconfig's own reading of the character map, for every face.
std::optional<std::vector<std::string>> languagesThroughFontconfig(FT_Face face, const Orthography* exclusive)
{
    std::unique_ptr<FcCharSet, CharSetRelease> coverage(FcFreeTypeCharSet(face, nullptr));
    if (!coverage)
        return std::nullopt;
    // Symbol fonts cover no language, even where they map Latin-1.
    const bool symbol = face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
    // A bitmap font of the X11 kind without a Unicode character is in a
    // legacy encoding; fontconfig does not describe it at all.
    BDF_PropertyRec property{};
    if (FcCharSetCount(coverage.get()) == 0 && FT_Get_BDF_Property(face, "PIXEL_SIZE", &property) == 0)
        return std::nullopt;
    if (symbol)
        return std::vector<std::string>();
    return coveredLanguages(exclusive, [&](const Orthography& entry) {
        return FcCharSetIsSubset(entry.charset, coverage.get()) != FcFalse;
    });
}

// The same answer for a face with a Unicode character map, faster: fontconfig
// reads the same map, but builds its charset a character at a time. Control
// characters are left out (fontconfig checks their glyphs, and no
// orthography has them). None when the map reaches no other character, a
// case left to fontconfig's reading.
std::optional<std::vector<std::string>> languagesOfUnicodeMap(FT_Face face, const Orthography* exclusive)
{
    Coverage coverage;
    bool any = false;
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &glyph); glyph != 0; c = FT_Get_Next_Char(face, c, &glyph)) {
        if (c < 0x20 || c >= Coverage::limit)
            continue;
        coverage.add(static_cast<FcChar32>(c));
        any = true;
    }
    if (!any)
        return std::nullopt;
    return coveredLanguages(exclusive, [&](const Orthography& entry) { return coverage.includes(entry.blocks); });
}

std::optional<std::vector<std::string>> languagesOf(FT_Face face, const Orthography* exclusive)
{
    // fontconfig picks the character map it reads and leaves it selected;
    // the face keeps the one it had.
    FT_CharMap charmap = face->charmap;
    std::optional<std::vector<std::string>> codes;
    // fontconfig reads the Unicode map when there is one.
    if (orthographiesIgnoreControlCharacters() && FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0)
        codes = languagesOfUnicodeMap(face, exclusive);
    if (!codes)
        codes = languagesThroughFontconfig(face, exclusive);
    if (charmap)
        FT_Set_Charmap(face, charmap);
    return codes;
}

} // namespace

std::optional<std::vector<std::string>> FontFace::languages(FaceLanguageCache* cache) const
{
    FT_Face face = FontFaceNative::face(*this);
    const Orthography* exclusive = exclusiveHanLanguage(face);

    // Faces sharing one character map (a collection's faces usually do)
    // cover the same languages when they claim the same Han language.
    std::optional<FaceLanguageCache::Key> key;
    if (cache && fileFaceCount() > 1 && FT_IS_SFNT(face) && orthographiesIgnoreControlCharacters()) {
        if (auto cmap = FontFaceNative::tableRecord(*this, tag("cmap"))) {
            key = FaceLanguageCache::Key{path(), cmap->offset, cmap->length, glyphCount(),
                                         exclusive ? exclusive->language : std::string()};
            if (auto known = cache->find(*key))
                return known;
        }
    }
    auto codes = languagesOf(face, exclusive);
    if (key && codes)
        cache->insert(std::move(*key), *codes);
    return codes;
}

} // namespace glyphora
