// The languages a face covers, as fontconfig computes them from the face's
// character map: the same answer the rest of the desktop gets for the file.
//
// fontconfig's full query of a face also reads its names, style, spacing and
// capabilities; only the coverage is wanted here, so the language set is
// made the way that query makes it, from the same pieces: fontconfig's
// reading of the character map, its orthographies, and its rule for fonts
// that claim a single one of the Han languages.

#include "platform/fonts/FaceLanguageCache.h"
#include "platform/fonts/FontFace.h"

#include "platform/fonts/FreeTypeLibrary.h"

#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <array>
#include <memory>
#include <string_view>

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

// One of fontconfig's orthographies, with what the coverage test needs.
struct Orthography {
    std::string language;
    const FcCharSet* charset = nullptr;  // fontconfig's own, never freed
    std::size_t pages = 0;               // blocks of 256 characters the charset is stored in
    bool isHan = false;                  // one of hanCodePages
};

std::size_t pageCount(const FcCharSet* charset)
{
    std::size_t pages = 0;
    FcChar32 map[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 page = FcCharSetFirstPage(charset, map, &next); page != FC_CHARSET_DONE;
         page = FcCharSetNextPage(charset, map, &next))
        ++pages;
    return pages;
}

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
            orthography.pages = pageCount(orthography.charset);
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

std::optional<std::vector<std::string>> languagesOf(FT_Face face, const Orthography* exclusive)
{
    // fontconfig picks the character map it reads and leaves it selected;
    // the face keeps the one it had.
    FT_CharMap charmap = face->charmap;
    std::unique_ptr<FcCharSet, CharSetRelease> coverage(FcFreeTypeCharSet(face, nullptr));
    const bool symbol = face->charmap && face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
    if (charmap)
        FT_Set_Charmap(face, charmap);
    if (!coverage)
        return std::nullopt;
    // A bitmap font of the X11 kind without a Unicode character is in a
    // legacy encoding; fontconfig does not describe it at all.
    BDF_PropertyRec property{};
    if (FcCharSetCount(coverage.get()) == 0 && FT_Get_BDF_Property(face, "PIXEL_SIZE", &property) == 0)
        return std::nullopt;

    std::unique_ptr<FcLangSet, LangSetRelease> covered(FcLangSetCreate());
    if (!covered)
        return std::nullopt;
    // Symbol fonts cover no language, even where they map Latin-1.
    if (!symbol) {
        for (const auto& entry : orthographies()) {
            // fontconfig tells the claimed Han language from the others by
            // the number of blocks of their charsets.
            if (exclusive && entry.isHan && entry.pages != exclusive->pages)
                continue;
            if (FcCharSetIsSubset(entry.charset, coverage.get())
                && !FcLangSetAdd(covered.get(), reinterpret_cast<const FcChar8*>(entry.language.c_str())))
                return std::nullopt;
        }
    }

    // In the order fontconfig lists a language set.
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
