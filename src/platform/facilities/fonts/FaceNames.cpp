#include "platform/facilities/fonts/FaceNames.h"

#include "platform/facilities/fonts/FontFace.h"
#include "platform/facilities/fonts/FreeTypeLibrary.h"

// The names of a face: its 'name' records decoded (UTF-16 and Mac Roman), the
// font dictionary's strings of a face without a 'name' table, and the record
// in the languages the user prefers.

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

// --- Text of name records -------------------------------------------------

void appendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Big-endian UTF-16; an unpaired surrogate or a dangling odd byte becomes
// U+FFFD, so a damaged record still yields valid UTF-8.
std::string decodeUtf16BE(const FT_Byte* bytes, FT_UInt length)
{
    std::string out;
    out.reserve(length);
    FT_UInt i = 0;
    for (; i + 1 < length; i += 2) {
        char32_t unit = (char32_t(bytes[i]) << 8) | bytes[i + 1];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < length) {
            char32_t low = (char32_t(bytes[i + 2]) << 8) | bytes[i + 3];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        appendUtf8(out, unit);  // lone surrogates turn into U+FFFD there
    }
    if (i < length)
        appendUtf8(out, 0xFFFD);
    return out;
}

constexpr std::array<char16_t, 128> macRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::string decodeMacRoman(const FT_Byte* bytes, FT_UInt length)
{
    std::string out;
    out.reserve(length);
    for (FT_UInt i = 0; i < length; ++i)
        appendUtf8(out, bytes[i] < 0x80 ? char32_t(bytes[i]) : char32_t(macRomanHigh[bytes[i] - 0x80]));
    return out;
}

// The encodings decoded here; records in other encodings (the CJK code
// pages, the other Mac scripts) are left to the full name-table reader.
std::optional<std::string> decodeRecord(const FT_SfntName& record)
{
    switch (record.platform_id) {
    case TT_PLATFORM_APPLE_UNICODE:
        return decodeUtf16BE(record.string, record.string_len);
    case TT_PLATFORM_MICROSOFT:
        if (record.encoding_id == TT_MS_ID_SYMBOL_CS || record.encoding_id == TT_MS_ID_UNICODE_CS
            || record.encoding_id == TT_MS_ID_UCS_4)
            return decodeUtf16BE(record.string, record.string_len);
        return std::nullopt;
    case TT_PLATFORM_MACINTOSH:
        if (record.encoding_id == TT_MAC_ID_ROMAN)
            return decodeMacRoman(record.string, record.string_len);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (text.size() - i - 1 < extra)
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto byte = static_cast<unsigned char>(text[i + k]);
            if (k == 1 ? (byte < low || byte > high) : (byte & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace

std::optional<std::string> legacyText(const char* text)
{
    if (!text)
        return std::nullopt;
    std::string_view raw(text);
    if (isValidUtf8(raw))
        return std::string(raw);
    std::string out;
    for (unsigned char c : raw)
        appendUtf8(out, c);
    return out;
}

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
        std::optional<std::string> text = decodeRecord(record);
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
        if (std::optional<std::string> text = decodeRecord(record)) {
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
