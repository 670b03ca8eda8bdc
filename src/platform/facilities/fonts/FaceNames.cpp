#include "platform/facilities/fonts/FaceNames.h"

// The text of a face's names: 'name' records decoded (UTF-16 and Mac Roman)
// and the 8-bit strings of a PostScript font dictionary, always as valid UTF-8.

#include FT_TRUETYPE_IDS_H

#include <array>
#include <string_view>

namespace glyphora {

namespace {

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

} // namespace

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

namespace {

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

} // namespace

// The encodings decoded here; records in other encodings (the CJK code
// pages, the other Mac scripts) are left to the full name-table reader.
std::optional<std::string> decodeNameRecord(const FT_SfntName& record)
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

namespace {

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

} // namespace glyphora
