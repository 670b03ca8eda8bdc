#include "window/DroppedFiles.h"

#include <set>
#include <string>
#include <system_error>
#include <unordered_set>

#include <unistd.h>

namespace fs = std::filesystem;

namespace glyphora {

DroppedFiles DroppedFiles::sortOut(const std::vector<fs::path>& paths, std::size_t notFileEntries)
{
    DroppedFiles sorted;
    sorted.leftOut.notFiles = notFileEntries;
    // A program may name each file many times: the same text is looked up once.
    std::unordered_set<std::string> named;
    std::set<fs::path> seen;
    for (const auto& path : paths) {
        if (!named.insert(path.native()).second) {
            ++sorted.repeated;
            continue;
        }
        std::error_code error;
        fs::path canonical = fs::canonical(path, error);
        if (error) {
            ++(error == std::errc::permission_denied ? sorted.leftOut.notReadable : sorted.leftOut.notFiles);
            continue;
        }
        if (!seen.insert(canonical).second) {
            ++sorted.repeated;
            continue;
        }
        const fs::file_status status = fs::status(canonical, error);
        const bool folder = !error && fs::is_directory(status);
        if (error || !(folder || fs::is_regular_file(status))) {
            ++sorted.leftOut.notFiles;
            continue;
        }
        // A folder is read through: its entries must be listed as well.
        if (::access(canonical.c_str(), folder ? R_OK | X_OK : R_OK) != 0) {
            ++sorted.leftOut.notReadable;
            continue;
        }
        if (sorted.files.size() >= maximumFiles) {
            sorted.leftOut.pastTheBound.push_back(std::move(canonical));
            continue;
        }
        sorted.files.push_back(std::move(canonical));
    }
    return sorted;
}

} // namespace glyphora
