#include "library/TagBackup.h"

#include "foundation/BoundedJson.h"
#include "foundation/Error.h"
#include "foundation/TextHelpers.h"
#include "storage/repos/TagRepo.h"

#include <nlohmann/json.hpp>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <utility>

namespace glyphora {

namespace {

using nlohmann::json;

// Key of the canonical string order: the NFC form, whose UTF-8 bytes compare
// like its code points.
class NfcKeys {
public:
    const std::string& key(const std::string& text)
    {
        // ASCII text is its own NFC form: most names need no lookup.
        if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return text;
        auto found = keys_.find(text);
        if (found != keys_.end())
            return found->second;
        return keys_.emplace(text, normalized(text)).first->second;
    }

private:
    static std::string normalized(const std::string& text)
    {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            return text;
        const icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
        if (nfc->isNormalized(source, status) && U_SUCCESS(status))
            return text;
        status = U_ZERO_ERROR;
        const icu::UnicodeString composed = nfc->normalize(source, status);
        if (U_FAILURE(status))
            return text;
        std::string out;
        composed.toUTF8String(out);
        return out;
    }

    std::map<std::string, std::string> keys_;
};

bool fontLess(NfcKeys& keys, const FontDescriptor& a, const FontDescriptor& b)
{
    const auto& ka = keys.key(a.name);
    const auto& kb = keys.key(b.name);
    if (ka != kb)
        return ka < kb;
    return a.digest < b.digest;
}

double secondsSince1970(std::chrono::system_clock::time_point date)
{
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(date.time_since_epoch()).count();
    return static_cast<double>(nanos) / 1e9;
}

std::chrono::system_clock::time_point dateFromSeconds(const json& value)
{
    if (!value.is_number())
        raise(TagBackup::ReadError::invalid, std::string("\"date\" must be a number, but is ") + value.type_name());
    const double seconds = value.get<double>();
    // Beyond ±200 years from 1970 the nanosecond clock would overflow.
    constexpr double limit = 200.0 * 366 * 24 * 3600;
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit)
        raise(TagBackup::ReadError::invalid, "\"date\" is out of range");
    return std::chrono::system_clock::time_point(
        std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds)));
}

// Whether the member is a text that is not empty.
bool isText(const json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string() && !found->get_ref<const std::string&>().empty();
}

// Whether an element of a list is of the kind the list holds, and has its
// name: checked first so that a list of millions of empty or nameless
// entries is counted, not decoded entry by entry through an exception each.
using SkipReason = TagBackup::SkipReason;
using Sorting = std::optional<SkipReason> (*)(const json&);

std::optional<SkipReason> sortTag(const json& element)
{
    if (!element.is_object())
        return SkipReason::notAnEntry;
    const auto tag = element.find("tag");
    if (tag == element.end() || !tag->is_object() || !isText(*tag, "name"))
        return SkipReason::withoutName;
    return std::nullopt;
}

std::optional<SkipReason> sortFont(const json& element)
{
    if (element.is_array())
        return element.size() == 2 && element[0].is_string() ? std::nullopt
                                                               : std::optional<SkipReason>(SkipReason::withoutName);
    if (!element.is_object())
        return SkipReason::notAnEntry;
    return isText(element, "name") ? std::nullopt : std::optional<SkipReason>(SkipReason::withoutName);
}

std::optional<SkipReason> sortFamily(const json& element)
{
    if (!element.is_object())
        return SkipReason::notAnEntry;
    return isText(element, "name") ? std::nullopt : std::optional<SkipReason>(SkipReason::withoutName);
}

std::optional<SkipReason> sortFontData(const json& element)
{
    if (!element.is_object())
        return SkipReason::notAnEntry;
    const auto font = element.find("font");
    if (font == element.end())
        return SkipReason::withoutName;
    return sortFont(*font);
}

std::optional<SkipReason> sortLocation(const json& element)
{
    return element.is_string() ? std::nullopt : std::optional<SkipReason>(SkipReason::notAnEntry);
}

// The entries of the list that decode, in order; the others are counted in
// `skipped` by reason.
template <typename T>
std::vector<T> decodedList(const json& list, const char* key, Sorting sort, std::vector<TagBackup::Skipped>& skipped)
{
    std::size_t counts[3] = {0, 0, 0};
    std::vector<T> values;
    values.reserve(list.size());
    for (const auto& element : list) {
        std::optional<SkipReason> reason = sort(element);
        if (!reason) {
            try {
                values.push_back(element.get<T>());
            } catch (...) {
                reason = SkipReason::unreadable;
            }
        }
        if (reason)
            ++counts[static_cast<int>(*reason)];
    }
    for (const SkipReason reason : {SkipReason::notAnEntry, SkipReason::withoutName, SkipReason::unreadable})
        if (const std::size_t count = counts[static_cast<int>(reason)])
            skipped.push_back({key, reason, count});
    return values;
}

template <typename T>
std::optional<std::vector<T>> optionalList(const json& document, const char* key, Sorting sort,
                                           std::vector<TagBackup::Skipped>& skipped)
{
    const auto found = document.find(key);
    if (found == document.end() || found->is_null())
        return std::nullopt;
    if (!found->is_array())
        raise(TagBackup::ReadError::invalid, std::string("\"") + key + "\" must be an array");
    return decodedList<T>(*found, key, sort, skipped);
}

template <typename T>
json arrayOf(const std::vector<T>& values)
{
    json array = json::array();
    for (const auto& value : values)
        array.push_back(json(value));
    return array;
}

} // namespace

const std::size_t TagBackup::maxTags = TagRepo::maxTags;

std::vector<std::int64_t> TagBackup::Meta::digestNumbers(const std::vector<FontDescriptor::DigestVersion>& versions)
{
    std::vector<std::int64_t> numbers;
    numbers.reserve(versions.size());
    for (const auto version : versions)
        numbers.push_back(static_cast<std::int64_t>(version));
    return numbers;
}

std::vector<FontDescriptor::DigestVersion> TagBackup::Meta::digestVersions() const
{
    std::vector<FontDescriptor::DigestVersion> versions;
    for (const auto number : digests)
        if (const auto version = FontDescriptor::digestVersion(number))
            versions.push_back(*version);
    return versions;
}

std::string TagBackup::encoded(bool pretty) const
{
    const TagBackup& document = *this;
    const TagBackup sortedCopy = pretty ? sorted() : TagBackup{};
    const TagBackup& source = pretty ? sortedCopy : document;

    // nlohmann::json keeps object keys in ascending order, which is the
    // order pretty output asks for; compact output has no fixed order.
    json out = json::object();
    out["version"] = source.version;
    out["date"] = secondsSince1970(source.date);
    out["meta"] = json{{"digests", source.meta.digests}};
    out["tags"] = arrayOf(source.tags);
    if (source.families)
        out["families"] = arrayOf(*source.families);
    if (source.mainFonts)
        out["mainFonts"] = arrayOf(*source.mainFonts);
    if (source.locations)
        out["locations"] = *source.locations;
    if (source.fontData)
        out["fontData"] = arrayOf(*source.fontData);
    // Invalid UTF-8 in a name read from a font is replaced rather than
    // failing the whole backup.
    return pretty ? out.dump(2, ' ', false, json::error_handler_t::replace)
                  : out.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace {

// Where the value of the date begins and ends in encoded bytes. The keys of
// both forms are in ascending order (nlohmann::json's objects), so the date
// is the first member; anything else has no span.
std::optional<std::pair<std::size_t, std::size_t>> dateValueSpan(std::string_view bytes)
{
    std::size_t at = 0;
    const auto skipSpace = [&] {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
            ++at;
    };
    const auto expect = [&](std::string_view text) {
        skipSpace();
        if (bytes.substr(at, text.size()) != text)
            return false;
        at += text.size();
        return true;
    };
    if (!expect("{") || !expect("\"date\"") || !expect(":"))
        return std::nullopt;
    skipSpace();
    const std::size_t begin = at;
    while (at < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[at])) || bytes[at] == '.' ||
                                 bytes[at] == '-' || bytes[at] == '+' || bytes[at] == 'e' || bytes[at] == 'E'))
        ++at;
    if (at == begin)
        return std::nullopt;
    return std::pair{begin, at};
}

} // namespace

std::string TagBackup::redated(std::string_view encoded, std::chrono::system_clock::time_point date)
{
    const auto span = dateValueSpan(encoded);
    if (!span)
        return std::string(encoded);
    std::string bytes;
    const std::string value = json(secondsSince1970(date)).dump();
    bytes.reserve(encoded.size() + value.size());
    bytes.append(encoded.substr(0, span->first));
    bytes.append(value);
    bytes.append(encoded.substr(span->second));
    return bytes;
}

bool TagBackup::sameApartFromDate(std::string_view a, std::string_view b)
{
    const auto spanA = dateValueSpan(a);
    const auto spanB = dateValueSpan(b);
    if (!spanA || !spanB)
        return a == b;
    return a.substr(0, spanA->first) == b.substr(0, spanB->first) && a.substr(spanA->second) == b.substr(spanB->second);
}

TagBackup TagBackup::decoded(std::string_view bytes)
{
    JsonBounds bounds{maxDocumentBytes, maxDepth, maxValues};
    bounds.maxEntries = maxListEntries;
    // A backup of more tags than a library holds is refused as the scan
    // passes its tags, before the document is decoded.
    bounds.countedMember = "tags";
    bounds.maxCounted = maxTags;
    JsonReadResult read = readBoundedJson(bytes, bounds);
    if (read.failure) {
        switch (read.failure->refusal) {
        case JsonRefusal::tooLarge: raise(ReadError::tooLarge, read.failure->message);
        case JsonRefusal::tooDeep: raise(ReadError::tooDeep, read.failure->message);
        // More values in all makes the document too large; one list too long is its own refusal.
        case JsonRefusal::tooMany: raise(ReadError::tooLarge, read.failure->message);
        case JsonRefusal::tooManyEntries: raise(ReadError::tooMany, read.failure->message);
        case JsonRefusal::tooManyCounted:
            raise(ReadError::tooManyTags, "more than the " + std::to_string(maxTags) + " tags a library can hold");
        case JsonRefusal::invalid: raise(ReadError::invalid, read.failure->message);
        }
    }
    const json document = std::move(read.document);

    try {
        if (!document.is_object())
            raise(ReadError::invalid, "the document is no object");
        TagBackup backup;
        backup.version = detail::int64FromJSON(document.at("version"));
        backup.date = dateFromSeconds(document.at("date"));
        if (backup.version <= 4) {
            backup.meta.digests = {1};
        } else {
            const json& meta = document.at("meta");
            if (!meta.is_object())
                raise(ReadError::invalid, "\"meta\" must be an object");
            const auto digests = meta.find("digests");
            if (digests == meta.end()) {
                backup.meta.digests = {2};
            } else {
                if (!digests->is_array())
                    raise(ReadError::invalid, "\"digests\" must be an array");
                for (const auto& number : *digests)
                    backup.meta.digests.push_back(detail::int64FromJSON(number));
            }
        }
        const json& tags = document.at("tags");
        if (!tags.is_array())
            raise(ReadError::invalid, "\"tags\" must be an array");
        if (tags.size() > maxTags)
            raise(ReadError::tooManyTags, std::to_string(tags.size()) + " tags, more than the " +
                                          std::to_string(maxTags) + " a library can hold");
        backup.tags = decodedList<TagDescriptor>(tags, "tags", sortTag, backup.skipped);
        backup.families = optionalList<FamilyDescriptor>(document, "families", sortFamily, backup.skipped);
        backup.mainFonts = optionalList<FontDescriptor>(document, "mainFonts", sortFont, backup.skipped);
        backup.locations = optionalList<std::string>(document, "locations", sortLocation, backup.skipped);
        backup.fontData = optionalList<FontDataDescriptor>(document, "fontData", sortFontData, backup.skipped);
        return backup;
    } catch (const json::exception& error) {
        raise(ReadError::invalid, error.what());
    }
}

TagBackup TagBackup::sorted() const
{
    TagBackup copy = *this;
    NfcKeys keys;
    const auto stringLess = [&keys](const std::string& a, const std::string& b) { return keys.key(a) < keys.key(b); };
    const auto byFont = [&keys](const FontDescriptor& a, const FontDescriptor& b) { return fontLess(keys, a, b); };

    for (auto& descriptor : copy.tags) {
        if (descriptor.files.size() != descriptor.fonts.size()) {
            std::stable_sort(descriptor.fonts.begin(), descriptor.fonts.end(), stringLess);
            continue;
        }
        // Each font keeps its file.
        std::vector<std::size_t> order(descriptor.fonts.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return stringLess(descriptor.fonts[a], descriptor.fonts[b]);
        });
        std::vector<std::string> fonts;
        std::vector<TagDescriptor::FontFile> files;
        for (std::size_t index : order) {
            fonts.push_back(std::move(descriptor.fonts[index]));
            files.push_back(std::move(descriptor.files[index]));
        }
        descriptor.fonts = std::move(fonts);
        descriptor.files = std::move(files);
    }
    std::stable_sort(copy.tags.begin(), copy.tags.end(),
                     [](const TagDescriptor& a, const TagDescriptor& b) { return a.tag < b.tag; });
    if (copy.families) {
        for (auto& family : *copy.families)
            std::stable_sort(family.fonts.begin(), family.fonts.end(), byFont);
        std::stable_sort(copy.families->begin(), copy.families->end(),
                         [&](const FamilyDescriptor& a, const FamilyDescriptor& b) { return stringLess(a.name, b.name); });
    }
    if (copy.mainFonts)
        std::stable_sort(copy.mainFonts->begin(), copy.mainFonts->end(), byFont);
    if (copy.locations)
        std::stable_sort(copy.locations->begin(), copy.locations->end(), stringLess);
    if (copy.fontData)
        std::stable_sort(copy.fontData->begin(), copy.fontData->end(),
                         [&](const FontDataDescriptor& a, const FontDataDescriptor& b) { return byFont(a.font, b.font); });
    return copy;
}

bool TagBackup::isBackupFile(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    return !extension.empty() && lowercased(std::string_view(extension).substr(1)) == fileExtension;
}

} // namespace glyphora
