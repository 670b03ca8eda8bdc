#include "library/StyleGroups.h"

#include "storage/Database.h"
#include "storage/repos/PrimaryFontRepo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace glyphora::StyleGroups {

namespace {

bool isMadeUpName(const std::string& name) { return name.starts_with("font00000"); }

std::size_t componentCount(const std::filesystem::path& path)
{
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

std::string joinedFolders(std::string_view path)
{
    std::string joined;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start) {
            if (!joined.empty())
                joined += displaySeparator;
            joined += path.substr(start, end - start);
        }
        start = end + 1;
    }
    return joined;
}

} // namespace

int formatRank(const ManagedFont& font)
{
    const double value = PrimaryFontRepo::neutralValue(font);
    // Stored values are finite and within range; anything else counts as the
    // least preferred format rather than an undefined conversion.
    if (!std::isfinite(value) || std::fabs(value) > 9e18)
        return 999;
    return static_cast<int>(static_cast<std::int64_t>(value) % 1000);
}

int formatClass(int rank)
{
    int r = rank;
    for (int threshold : {999, 700, 400, 150, 75, 36, 18})
        if (r > threshold)
            r -= threshold;
    return rank - r;
}

std::string formatName(int rank)
{
    if (rank == 999)
        return "PostScript Type 1";
    int r = rank;
    const char* container = nullptr;
    if (r >= 700) {
        container = "WOFF";
        r -= 700;
    } else if (r >= 400) {
        container = "WOFF2";
        r -= 400;
    }
    if (r >= 150)
        r -= 150;
    if (r >= 75)
        r -= 75;
    bool features = true;
    if (r >= 36) {
        r -= 36;
        features = false;
    }
    const bool trueType = r >= 18;
    if (container)
        return std::string(container) + (trueType ? " (TT)" : " (CFF)");
    if (!trueType)
        return "OpenType (CFF)";
    return features ? "OpenType (TT)" : "TrueType";
}

BasicFontFormat basicFormat(int rank)
{
    using Outline = FontFormat::Outline;
    if (rank == 999)
        return {BasicFontFormat::postscript{}};
    int r = rank;
    if (r >= 700)
        return {BasicFontFormat::woff{1}};
    if (r >= 400)
        return {BasicFontFormat::woff{2}};
    // The score adds 150 for a face that is not variable.
    if (r < 150)
        return {BasicFontFormat::variable{}};
    r -= 150;
    if (r >= 75)
        r -= 75;
    bool features = true;
    if (r >= 36) {
        r -= 36;
        features = false;
    }
    const bool trueType = r >= 18;
    if (trueType && !features)
        return {BasicFontFormat::truetype{}};
    return {BasicFontFormat::opentype{trueType ? Outline::TrueType : Outline::CompactFontFormat}};
}

std::string commonFolderPrefix(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    std::string_view common = paths.front();
    for (const auto& path : paths) {
        const auto mismatch = std::mismatch(common.begin(), common.end(), path.begin(), path.end());
        common = common.substr(0, static_cast<std::size_t>(mismatch.first - common.begin()));
    }
    // A path that is the common part itself (one file, or the faces of one
    // collection file) is its own location, file name included.
    for (const auto& path : paths)
        if (path.size() == common.size())
            return path;
    const auto lastSeparator = common.rfind('/');
    return lastSeparator == std::string_view::npos ? std::string() : std::string(common.substr(0, lastSeparator + 1));
}

std::string locationDescription(const std::vector<std::string>& paths, const std::optional<std::string>& sourcePath,
                                const std::optional<std::string>& tagName)
{
    const std::string common = commonFolderPrefix(paths);
    if (sourcePath && common.starts_with(*sourcePath)) {
        const std::string rest = joinedFolders(std::string_view(common).substr(sourcePath->size()));
        if (rest.empty())
            return tagName.value_or(std::string());
        return tagName ? *tagName + std::string(displaySeparator) + rest : rest;
    }
    return joinedFolders(common);
}

StyleKeys::StyleKeys(const std::vector<ManagedFont>& fonts, Database& database, bool grouped)
    : grouped_(grouped && fonts.size() >= 3)
{
    if (!grouped_)
        return;
    for (const auto& font : fonts) {
        if (!font.bookmark)
            continue;
        auto known = bookmarks_.find(*font.bookmark);
        if (known == bookmarks_.end()) {
            auto bookmark = database.object(font.bookmark);
            if (!bookmark)
                continue;
            known = bookmarks_.emplace(*font.bookmark, std::move(*bookmark)).first;
        }
        // Every folder whose path followed by "/" begins the file's path.
        const std::string& path = known->second.path;
        for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
            Below& below = folders_[path.substr(0, slash)];
            if (isMadeUpName(font.name))
                below.madeUpSubFamilies.add(font.subFamilyName);
            else
                below.plainNames.add(font.name);
            below.subFamilies.add(font.subFamilyName);
        }
    }
}

std::string StyleKeys::key(const ManagedFont& font) const
{
    if (!grouped_)
        return {};
    const int formatClassCode = formatClass(formatRank(font));
    const auto bookmark = font.bookmark ? bookmarks_.find(*font.bookmark) : bookmarks_.end();
    if (bookmark == bookmarks_.end())
        return std::to_string(formatClassCode);
    if (bookmark->second.isContainer)
        return bookmark->second.path;

    const bool madeUp = isMadeUpName(font.name);
    auto holdsAnother = [&](const std::filesystem::path& folder) {
        auto found = folders_.find(folder.string());
        if (found == folders_.end())
            return false;
        const Below& below = found->second;
        if (madeUp) // every other font tells itself apart by its sub-family name
            return below.subFamilies.anyOtherThan(font.subFamilyName);
        return below.plainNames.anyOtherThan(font.name) || below.madeUpSubFamilies.anyOtherThan(font.subFamilyName);
    };
    std::filesystem::path folder = bookmark->second.url().parent_path();
    if (componentCount(folder) >= 2) {
        while (!holdsAnother(folder)) {
            folder = folder.parent_path();
            if (componentCount(folder) <= 1)
                break;
        }
    }
    return folder.string() + "-" + std::to_string(formatClassCode);
}

} // namespace glyphora::StyleGroups
