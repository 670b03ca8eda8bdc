#include "import/ImportCandidate.h"

#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "parsing/FontExtension.h"

namespace glyphora {

bool ImportCandidate::isImportable(FontType type) noexcept
{
    switch (type.value()) {
    case FontType::otf:
    case FontType::ttf:
    case FontType::woff:
    case FontType::woff2:
    case FontType::dfont:
    case FontType::ttc:
    case FontType::otc:
    case FontType::suit: return true;
    default: return false;
    }
}

std::optional<ImportCandidate> ImportCandidate::candidate(const std::filesystem::path& url,
                                                          std::vector<std::string> tags)
{
    const auto extension = FontExtension::fromPath(url);
    if (!extension)
        return std::nullopt;
    std::optional<FontType> type = extension->fontType();
    if (!type) {
        try {
            // A readable file of no known signature is plain data.
            type = FontType::fromContent(url).value_or(FontType::data);
        } catch (const std::exception& error) {
            Support::logger().debug({"Type not available", url.string(), error.what()});
            return std::nullopt;
        }
    }
    if (!isImportable(*type))
        return std::nullopt;
    return ImportCandidate{url, std::move(tags), *type};
}

} // namespace glyphora
