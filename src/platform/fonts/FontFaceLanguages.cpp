// The languages a face covers, as fontconfig computes them from the face's
// character map: the same answer the rest of the desktop gets for the file.

#include "platform/fonts/FontFace.h"

#include "platform/fonts/FreeTypeLibrary.h"

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <memory>

namespace glyphora {

namespace {

struct PatternRelease {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct StrSetRelease {
    void operator()(FcStrSet* set) const { FcStrSetDestroy(set); }
};
struct StrListRelease {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};

} // namespace

std::optional<std::vector<std::string>> FontFace::languages() const
{
    FT_Face face = FontFaceNative::face(*this);
    // fontconfig picks the character map it reads and leaves it selected;
    // the face keeps the one it had.
    FT_CharMap charmap = face->charmap;
    std::unique_ptr<FcPattern, PatternRelease> pattern(
        FcFreeTypeQueryFace(face, reinterpret_cast<const FcChar8*>(path().c_str()), faceIndex(), nullptr));
    if (charmap)
        FT_Set_Charmap(face, charmap);
    if (!pattern)
        return std::nullopt;

    FcLangSet* langSet = nullptr;  // owned by the pattern
    if (FcPatternGetLangSet(pattern.get(), FC_LANG, 0, &langSet) != FcResultMatch || !langSet)
        return std::nullopt;
    std::unique_ptr<FcStrSet, StrSetRelease> set(FcLangSetGetLangs(langSet));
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

} // namespace glyphora
