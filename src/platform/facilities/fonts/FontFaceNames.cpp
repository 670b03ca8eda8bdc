#include "platform/facilities/fonts/FaceNames.h"
#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"

// FontFace's name lookups: the English record of a name, the font
// dictionary's strings of a face without a 'name' table, and the record in
// the languages the user prefers.

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TYPE1_TABLES_H

#include <unicode/uloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace glyphora {

namespace {

// Faces without a 'name' table (Type 1 and the other PostScript kinds)
// answer the common name IDs from their font dictionary.
std::optional<std::string> fontInfoName(FT_Face face, std::uint16_t nameID)
{
    PS_FontInfoRec info{};
    bool hasInfo = FT_Get_PS_Font_Info(face, &info) == 0;
    switch (nameID) {
    case TT_NAME_ID_COPYRIGHT:
        return hasInfo ? legacyText(info.notice) : std::nullopt;
    case TT_NAME_ID_FONT_FAMILY:
        return legacyText(face->family_name);
    case TT_NAME_ID_FONT_SUBFAMILY:
        return legacyText(face->style_name);
    case TT_NAME_ID_FULL_NAME:
        return hasInfo ? legacyText(info.full_name) : std::nullopt;
    case TT_NAME_ID_VERSION_STRING:
        return hasInfo ? legacyText(info.version) : std::nullopt;
    case TT_NAME_ID_PS_NAME:
        return legacyText(FT_Get_Postscript_Name(face));
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> FontFace::name(std::uint16_t nameID) const
{
    FT_Face face = FontFaceNative::face(*this);
    if (!FT_IS_SFNT(face))
        return fontInfoName(face, nameID);

    std::optional<std::string> macEnglish;
    std::optional<std::string> first;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt index = 0; index < count; ++index) {
        FT_SfntName record{};
        if (FT_Get_Sfnt_Name(face, index, &record) || record.name_id != nameID)
            continue;
        bool windowsEnglish = record.platform_id == TT_PLATFORM_MICROSOFT && record.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES;
        bool isMacEnglish = record.platform_id == TT_PLATFORM_MACINTOSH && record.language_id == TT_MAC_LANGID_ENGLISH;
        if (!windowsEnglish && !(isMacEnglish && !macEnglish) && first)
            continue;
        std::optional<std::string> text = decodeNameRecord(record);
        if (!text)
            continue;
        if (windowsEnglish)
            return text;
        if (isMacEnglish && !macEnglish)
            macEnglish = text;
        if (!first)
            first = std::move(text);
    }
    return macEnglish ? macEnglish : first;
}

namespace {

// Language tags of the Macintosh language codes of 'name' records.
constexpr std::array<std::string_view, 151> macLanguages = {
    "en", "fr", "de", "it", "nl", "sv", "es", "da", "pt", "no", "he", "ja", "ar", "fi", "el", "is",
    "mt", "tr", "hr", "zh-Hant", "ur", "hi", "th", "ko", "lt", "pl", "hu", "et", "lv", "se", "fo", "fa",
    "ru", "zh-Hans", "nl-BE", "ga", "sq", "ro", "cs", "sk", "sl", "yi", "sr", "mk", "bg", "uk", "be",
    "uz", "kk", "az-Cyrl", "az-Arab", "hy", "ka", "ro-MD", "ky", "tg", "tk", "mn-Mong", "mn-Cyrl", "ps",
    "ku", "ks", "sd", "bo", "ne", "sa", "mr", "bn", "as", "gu", "pa", "or", "ml", "kn", "ta", "te", "si",
    "my", "km", "lo", "vi", "id", "tl", "ms", "ms-Arab", "am", "ti", "om", "so", "sw", "rw", "rn", "ny",
    "mg", "eo", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "", "", "", "", "", "", "", "", "", "", "", "cy", "eu", "ca", "la", "qu", "gn", "ay", "tt", "ug",
    "dz", "jv", "su", "gl", "af", "br", "iu", "gd", "gv", "ga", "to", "el", "kl", "az-Latn",
};

std::string lowerTag(std::string_view tag)
{
    std::string out;
    out.reserve(tag.size());
    for (char c : tag) {
        if (c == '_')
            c = '-';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        out += c;
    }
    return out;
}

std::string_view primarySubtag(std::string_view tag)
{
    return tag.substr(0, tag.find('-'));
}

// The language of a record as a lower-case tag; empty when it names none.
std::string languageOf(FT_Face face, const FT_SfntName& record)
{
    if (record.language_id >= 0x8000) {
        FT_SfntLangTag langTag{};
        if (FT_Get_Sfnt_LangTag(face, record.language_id, &langTag))
            return {};
        return lowerTag(decodeUtf16BE(langTag.string, langTag.string_len));
    }
    switch (record.platform_id) {
    case TT_PLATFORM_MICROSOFT: {
        char locale[64] = {};
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = uloc_getLocaleForLCID(record.language_id, locale, sizeof locale - 1, &status);
        if (U_FAILURE(status) || length <= 0)
            return {};
        return lowerTag(std::string_view(locale, static_cast<std::size_t>(length)));
    }
    case TT_PLATFORM_MACINTOSH:
        return record.language_id < macLanguages.size() ? lowerTag(macLanguages[record.language_id]) : std::string();
    default:
        return {};  // Unicode records carry no language
    }
}

// "de_CH.UTF-8@euro" -> "de-CH"; empty for the C and POSIX locales.
std::string tagOfLocale(std::string_view locale)
{
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

} // namespace

std::optional<std::string> FontFace::localizedName(std::uint16_t nameID,
                                                   const std::vector<std::string>& preferredLanguages) const
{
    FT_Face face = FontFaceNative::face(*this);
    if (!FT_IS_SFNT(face) || preferredLanguages.empty())
        return name(nameID);

    std::vector<std::string> wanted;
    wanted.reserve(preferredLanguages.size());
    for (const std::string& language : preferredLanguages)
        wanted.push_back(lowerTag(language));

    // Lower is better: twice the position of the language matched, plus one
    // for a match of the language alone; then the platform.
    std::size_t bestScore = std::numeric_limits<std::size_t>::max();
    std::optional<std::string> best;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt index = 0; index < count; ++index) {
        FT_SfntName record{};
        if (FT_Get_Sfnt_Name(face, index, &record) || record.name_id != nameID)
            continue;
        const std::string language = languageOf(face, record);
        if (language.empty())
            continue;
        std::size_t match = std::numeric_limits<std::size_t>::max();
        for (std::size_t position = 0; position < wanted.size() && match == std::numeric_limits<std::size_t>::max();
             ++position) {
            if (language == wanted[position])
                match = 2 * position;
            else if (primarySubtag(language) == primarySubtag(wanted[position]))
                match = 2 * position + 1;
        }
        if (match == std::numeric_limits<std::size_t>::max())
            continue;
        const std::size_t platform = record.platform_id == TT_PLATFORM_MICROSOFT ? 0
            : record.platform_id == TT_PLATFORM_MACINTOSH                          ? 1
                                                                                   : 2;
        const std::size_t score = match * 4 + platform;
        if (score >= bestScore)
            continue;
        if (std::optional<std::string> text = decodeNameRecord(record)) {
            bestScore = score;
            best = std::move(text);
        }
    }
    return best ? best : name(nameID);
}

std::optional<std::string> FontFace::localizedName(std::uint16_t nameID) const
{
    return localizedName(nameID, userLanguages());
}

std::vector<std::string> FontFace::userLanguages()
{
    auto variable = [](const char* key) -> std::string_view {
        const char* value = std::getenv(key);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view locale = variable("LC_ALL");
    if (locale.empty())
        locale = variable("LC_MESSAGES");
    if (locale.empty())
        locale = variable("LANG");
    const std::string localeTag = tagOfLocale(locale);

    std::vector<std::string> languages;
    // As for gettext, LANGUAGE counts only when a locale other than C is set.
    if (!localeTag.empty()) {
        std::string_view list = variable("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            std::string tag = tagOfLocale(list.substr(0, colon));
            if (!tag.empty() && std::find(languages.begin(), languages.end(), tag) == languages.end())
                languages.push_back(std::move(tag));
            list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
        }
        if (std::find(languages.begin(), languages.end(), localeTag) == languages.end())
            languages.push_back(localeTag);
    }
    return languages;
}

} // namespace glyphora
