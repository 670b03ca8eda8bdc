#pragma once
// fontconfig's own full query of one face of a file, as the reference that
// the program's faster reading of a face's languages must agree with.
// Header-only: the tests and the language benchmark both use it.

#include <fontconfig/fontconfig.h>
#include <fontconfig/fcfreetype.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace glyphora::reference {

// The language set of the pattern fontconfig makes of the face, in the order
// fontconfig lists it; none when fontconfig cannot describe the face.
inline std::optional<std::vector<std::string>> queriedLanguages(const std::filesystem::path& file, int index)
{
    int count = 0;
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &count);
    if (!pattern)
        return std::nullopt;
    std::optional<std::vector<std::string>> codes;
    FcLangSet* langSet = nullptr;
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langSet) == FcResultMatch && langSet) {
        FcStrSet* set = FcLangSetGetLangs(langSet);
        FcStrList* list = FcStrListCreate(set);
        codes.emplace();
        while (FcChar8* code = FcStrListNext(list))
            codes->emplace_back(reinterpret_cast<const char*>(code));
        FcStrListDone(list);
        FcStrSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    return codes;
}

} // namespace glyphora::reference
