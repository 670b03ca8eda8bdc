#include "foundation/UnicodeScalars.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <cstdint>
#include <memory>

namespace glyphora {

namespace {

// Reads one scalar at `offset` and advances past it. An ill-formed sequence is
// consumed up to its longest well-formed prefix (at least one byte) and reads
// as U+FFFD, the practice that Unicode recommends and most decoders share.
char32_t nextScalar(const unsigned char* bytes, std::size_t length, std::size_t& offset)
{
    const unsigned char lead = bytes[offset++];
    if (lead < 0x80)
        return lead;
    int trail;
    char32_t scalar;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the first trail byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        trail = 1;
        scalar = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trail = 2;
        scalar = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trail = 3;
        scalar = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0xFFFD;
    }
    for (int i = 0; i < trail; ++i) {
        if (offset >= length)
            return 0xFFFD;
        const unsigned char byte = bytes[offset];
        if (byte < low || byte > high)
            return 0xFFFD;
        scalar = (scalar << 6) | (byte & 0x3F);
        ++offset;
        low = 0x80;
        high = 0xBF;
    }
    return scalar;
}

} // namespace

char32_t nextScalar(std::string_view text, std::size_t& offset)
{
    return nextScalar(reinterpret_cast<const unsigned char*>(text.data()), text.size(), offset);
}

std::u32string unicodeScalars(std::string_view text)
{
    std::u32string scalars;
    scalars.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t offset = 0; offset < text.size();)
        scalars.push_back(nextScalar(bytes, text.size(), offset));
    return scalars;
}

void appendUTF8(std::string& text, char32_t scalar)
{
    if (scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF))
        scalar = 0xFFFD;
    if (scalar < 0x80) {
        text.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

std::string utf8String(std::u32string_view scalars)
{
    std::string text;
    text.reserve(scalars.size());
    for (char32_t scalar : scalars)
        appendUTF8(text, scalar);
    return text;
}

namespace {

bool isPlainASCII(std::string_view text)
{
    for (char c : text) {
        // CR LF is one character, so a CR needs the full rules.
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\r')
            return false;
    }
    return true;
}

struct UTextCloser {
    void operator()(UText* t) const { utext_close(t); }
};

} // namespace

std::vector<std::string_view> graphemeClusters(std::string_view text)
{
    std::vector<std::string_view> clusters;
    if (text.empty())
        return clusters;
    if (isPlainASCII(text)) {
        clusters.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            clusters.push_back(text.substr(i, 1));
        return clusters;
    }
    // ICU walks UTF-8 in place through UText, so the boundaries are byte
    // offsets into `text`; ill-formed bytes read as U+FFFD, one per sequence.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, UTextCloser> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    // One iterator per thread, given each text in turn: making one took
    // longer than the walk itself when a library's tag names were prepared.
    thread_local std::unique_ptr<icu::BreakIterator> made;
    if (!made && U_SUCCESS(status))
        made.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    icu::BreakIterator* iterator = made.get();
    if (!iterator && U_SUCCESS(status))
        status = U_MISSING_RESOURCE_ERROR;
    if (U_SUCCESS(status))
        iterator->setText(utext.get(), status);
    // Break positions are 32-bit, so text past 2 GiB is walked scalar by scalar.
    if (U_FAILURE(status) || text.size() > static_cast<std::size_t>(INT32_MAX)) {
        // Without break data every scalar stands alone.
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        for (std::size_t offset = 0; offset < text.size();) {
            const std::size_t start = offset;
            nextScalar(bytes, text.size(), offset);
            clusters.push_back(text.substr(start, offset - start));
        }
        return clusters;
    }
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; start = end, end = iterator->next())
        clusters.push_back(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    return clusters;
}

std::size_t graphemeCount(std::string_view text)
{
    if (isPlainASCII(text))
        return text.size();
    return graphemeClusters(text).size();
}

} // namespace glyphora
