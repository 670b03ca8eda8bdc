#include "platform/facilities/fontreg/Fontconfig.h"

#include "foundation/Error.h"
#include "platform/facilities/fontreg/FontRegistryError.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <mutex>
#include <optional>

namespace glyphora::fontconfig {

namespace {

using RegistryError = FontRegistryError;

std::recursive_mutex& lock()
{
    static std::recursive_mutex mutex;
    return mutex;
}

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};
struct StrListDeleter {
    void operator()(FcStrList* list) const { FcStrListDone(list); }
};
struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The face index fontconfig reports carries the named instance of a variable
// font in its upper 16 bits.
constexpr int faceMask = 0xFFFF;

std::optional<ListedFace> faceOf(FcPattern* pattern)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || !file)
        return std::nullopt; // a font without a file cannot be registered or unregistered
    ListedFace face;
    face.file = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) == FcResultMatch) {
        face.index = index & faceMask;
        face.namedInstance = (index & ~faceMask) != 0;
    }
    FcChar8* name = nullptr;
    if (FcPatternGetString(pattern, FC_POSTSCRIPT_NAME, 0, &name) == FcResultMatch && name)
        face.postScriptName = reinterpret_cast<const char*>(name);
    return face;
}

std::vector<ListedFace> facesOf(const FcFontSet& set)
{
    std::vector<ListedFace> faces;
    faces.reserve(static_cast<std::size_t>(set.nfont));
    for (int i = 0; i < set.nfont; ++i)
        if (auto face = faceOf(set.fonts[i]))
            faces.push_back(std::move(*face));
    return faces;
}

std::unique_ptr<FcConfig, ConfigDeleter> currentConfig()
{
    FcConfig* config = FcConfigReference(nullptr);
    if (!config)
        raise(RegistryError::fontconfigUnavailable, "fontconfig could not load its configuration");
    return std::unique_ptr<FcConfig, ConfigDeleter>(config);
}

std::vector<ListedFace> list(FcPattern* pattern)
{
    std::lock_guard guard(lock());
    // fontconfig's own check: cheap, and at most every 30 seconds it loads
    // what changed on disk. Our changes and the watcher reload at once.
    FcInitBringUptoDate();
    auto config = currentConfig();
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_POSTSCRIPT_NAME, static_cast<char*>(nullptr)));
    if (!objects)
        raise(RegistryError::listingFailed, "fontconfig could not make a listing request");
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), pattern, objects.get()));
    if (!set)
        raise(RegistryError::listingFailed, "fontconfig gave no list of fonts");
    return facesOf(*set);
}

} // namespace

std::vector<ListedFace> listFaces()
{
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern)
        raise(RegistryError::listingFailed, "fontconfig could not make a listing request");
    return list(pattern.get());
}

std::vector<ListedFace> listFacesNamed(const std::string& postScriptName)
{
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME,
                                        reinterpret_cast<const FcChar8*>(postScriptName.c_str())))
        raise(RegistryError::listingFailed, "fontconfig could not make a listing request");
    return list(pattern.get());
}

std::optional<NamedFace> faceNamed(const std::string& postScriptName)
{
    std::lock_guard guard(lock());
    FcInitBringUptoDate();
    FcConfig* raw = FcConfigReference(nullptr);
    if (!raw)
        return std::nullopt;
    std::unique_ptr<FcConfig, ConfigDeleter> config(raw);
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(FcObjectSetBuild(
        FC_POSTSCRIPT_NAME, FC_FAMILY, FC_STYLE, FC_FULLNAME, FC_WEIGHT, FC_SLANT, static_cast<char*>(nullptr)));
    if (!pattern || !objects ||
        !FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(postScriptName.c_str())))
        return std::nullopt;
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontList(config.get(), pattern.get(), objects.get()));
    if (!set)
        return std::nullopt;
    const auto text = [](FcPattern* face, const char* object) {
        FcChar8* value = nullptr;
        return FcPatternGetString(face, object, 0, &value) == FcResultMatch && value
                   ? std::string(reinterpret_cast<const char*>(value))
                   : std::string();
    };
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* face = set->fonts[i];
        // fontconfig compares names without regard to case.
        if (text(face, FC_POSTSCRIPT_NAME) != postScriptName)
            continue;
        NamedFace named{postScriptName, text(face, FC_FAMILY), text(face, FC_STYLE), text(face, FC_FULLNAME)};
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        named.bold = weight >= FC_WEIGHT_BOLD;
        named.italic = slant != FC_SLANT_ROMAN;
        return named;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> fontFolders()
{
    std::lock_guard guard(lock());
    auto config = currentConfig();
    std::unique_ptr<FcStrList, StrListDeleter> folders(FcConfigGetFontDirs(config.get()));
    if (!folders)
        raise(RegistryError::fontconfigUnavailable, "fontconfig gave no font folders");
    std::vector<std::filesystem::path> result;
    while (FcChar8* folder = FcStrListNext(folders.get()))
        result.emplace_back(reinterpret_cast<const char*>(folder));
    return result;
}

std::vector<ListedFace> facesInFile(const std::filesystem::path& file)
{
    std::lock_guard guard(lock());
    std::unique_ptr<FcFontSet, FontSetDeleter> set(FcFontSetCreate());
    if (!set)
        return {};
    int count = 0;
    FcFreeTypeQueryAll(reinterpret_cast<const FcChar8*>(file.c_str()), static_cast<unsigned int>(-1), nullptr, &count,
                       set.get());
    // Keep the faces themselves, not the named instances of variable fonts.
    std::vector<ListedFace> faces;
    for (ListedFace& face : facesOf(*set))
        if (!face.namedInstance)
            faces.push_back(std::move(face));
    return faces;
}

void reload()
{
    std::lock_guard guard(lock());
    if (!FcInitReinitialize())
        raise(RegistryError::refreshFailed, "fontconfig could not load its configuration again");
}

} // namespace glyphora::fontconfig
