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

std::string cleanedPart(const std::string& part)
{
    std::u32string trimmed = unicodeScalars(trimmingWhiteSpaceAndNewlines(part));
    std::replace_if(trimmed.begin(), trimmed.end(), isNewline, U' ');
    return utf8String(trimmed);
}

} // namespace

std::optional<SanitizedTag> SanitizedTag::fromText(const std::string& text)
{
    std::vector<std::string> parts;
    for (const auto& part : nonEmptyParts(text)) {
        std::string cleaned = cleanedPart(part);
        if (!cleaned.empty())
            parts.push_back(std::move(cleaned));
    }
    std::string name = joined(parts, parts.size());
    if (name.empty() || name.front() == '!' || name.front() == '#')
        return std::nullopt;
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
