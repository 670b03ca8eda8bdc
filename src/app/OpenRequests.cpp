#include "app/OpenRequests.h"

#include "foundation/LogWrapper.h"
#include "library/TagBackup.h"
#include "foundation/Support.h"

#include <algorithm>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

std::vector<fs::path> OpenRequests::acceptedPaths(const std::vector<std::string>& paths)
{
    std::vector<fs::path> accepted;
    std::size_t malformed = 0, notAbsolute = 0, missing = 0;
    const std::size_t looked = std::min(paths.size(), maximumPaths);
    for (std::size_t index = 0; index < looked; ++index) {
        const std::string& path = paths[index];
        // A NUL byte would end the path early for the system: another file.
        if (path.size() > maximumPathBytes || path.find('\0') != std::string::npos) {
            ++malformed;
            continue;
        }
        if (path.empty() || path.front() != '/') {
            ++notAbsolute;
            continue;
        }
        std::error_code error;
        if (!fs::exists(path, error)) {
            ++missing;
            continue;
        }
        accepted.emplace_back(path);
    }
    const std::size_t beyond = paths.size() - looked;
    if (malformed + notAbsolute + missing + beyond > 0)
        Support::logger().warning({"Dropped paths of open request", "too long or with NUL", malformed,
                                   "not absolute", notAbsolute, "missing", missing, "beyond the limit", beyond});
    return accepted;
}

std::string OpenRequests::encode(const std::vector<fs::path>& paths)
{
    std::string message;
    for (const auto& path : paths) {
        message += path.native();
        message += '\0';
    }
    return message;
}

std::vector<std::string> OpenRequests::decode(std::string_view message)
{
    std::vector<std::string> paths;
    std::size_t begin = 0;
    for (std::size_t end; (end = message.find('\0', begin)) != std::string_view::npos; begin = end + 1)
        paths.emplace_back(message.substr(begin, end - begin));
    return paths;
}

OpenRequests::Destination OpenRequests::destination(const std::vector<fs::path>& files)
{
    if (files.size() == 1 && TagBackup::isBackupFile(files.front()))
        return Destination::backupImporter;
    return Destination::coordinator;
}

} // namespace glyphora
