#include "storage/SanitizedTag.h"

#include "foundation/TextHelpers.h"
#include "foundation/UnicodeScalars.h"

#include <algorithm>

namespace glyphora {

namespace {

std::vector<std::string> nonEmptyParts(const std::string& name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t slash = name.find('/', start);
        if (slash == std::string::npos)
            slash = name.size();
        if (slash > start)
            parts.push_back(name.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t count)
{
    std::string name;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            name += '/';
        name += parts[i];
    }
    return name;
}

// Marks that change the direction of the text around them without showing:
// a name holding U+202E reads backwards in every list.
bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E || c == 0x200F ||
           c == 0x061C;
}

bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

std::string cleanedPart(const std::string& part)
{
    std::u32string scalars;
    for (const char32_t c : unicodeScalars(part)) {
        if (c == 0 || isDirectionControl(c))
            continue;
        scalars.push_back(isNewline(c) || isControl(c) ? U' ' : c);
    }
    return trimmingWhiteSpaceAndNewlines(utf8String(scalars));
}

} // namespace

std::string SanitizedTag::describe(Refusal refusal)
{
    switch (refusal) {
    case Refusal::empty: return "the name is empty";
    case Refusal::reserved: return "the name begins with \"!\" or \"#\"";
    case Refusal::tooDeep: return "the name nests more than " + std::to_string(maxDepth) + " levels deep";
    case Refusal::tooLong: return "the name is longer than " + std::to_string(maxNameBytes) + " bytes";
    }
    return {};
}

std::optional<SanitizedTag> SanitizedTag::fromText(const std::string& text, Refusal* refusal)
{
    const auto refuse = [&](Refusal why) -> std::optional<SanitizedTag> {
        if (refusal)
            *refusal = why;
        return std::nullopt;
    };
    // Bounded part by part as the name is cleaned: a hostile name stops at
    // the first part past a bound.
    std::vector<std::string> parts;
    std::size_t bytes = 0;
    for (const auto& part : nonEmptyParts(text)) {
        std::string cleaned = cleanedPart(part);
        if (cleaned.empty())
            continue;
        if (parts.size() == maxDepth)
            return refuse(Refusal::tooDeep);
        bytes += cleaned.size() + (parts.empty() ? 0 : 1);
        if (bytes > maxNameBytes)
            return refuse(Refusal::tooLong);
        parts.push_back(std::move(cleaned));
    }
    std::string name = joined(parts, parts.size());
    if (name.empty())
        return refuse(Refusal::empty);
    if (name.front() == '!' || name.front() == '#')
        return refuse(Refusal::reserved);
    return SanitizedTag(std::move(name), true);
}

std::optional<SanitizedTag> SanitizedTag::parent() const
{
    if (!isOwnedByUser)
        return std::nullopt;
    auto parts = nonEmptyParts(name);
    if (parts.size() < 2)
        return std::nullopt;
    return SanitizedTag(joined(parts, parts.size() - 1), true);
}

std::vector<std::string> SanitizedTag::paths() const
{
    if (!isOwnedByUser)
        return {name};
    auto parts = nonEmptyParts(name);
    std::vector<std::string> result;
    for (std::size_t count = 1; count <= parts.size(); ++count)
        result.push_back(joined(parts, count));
    return result;
}

} // namespace glyphora
