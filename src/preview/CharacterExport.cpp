#include "preview/CharacterExport.h"

#include "foundation/Error.h"
#include "foundation/TextHelpers.h"
#include "base/paths/Paths.h"
#include "preview/PrivateFileWriting.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora::CharacterExport {

namespace fs = std::filesystem;

std::string escapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // Control characters other than tab and line ends are not allowed in XML.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                continue;
            out += c;
        }
    }
    return out;
}

std::string escapeXmlComment(const std::string& text)
{
    std::string out = escapeXml(text);
    for (size_t at = out.find("--"); at != std::string::npos; at = out.find("--", at))
        out.replace(at, 2, "- -");
    if (!out.empty() && out.back() == '-')
        out += ' ';
    return out;
}

std::string fileName(const std::string& postScriptName, const std::string& characterName)
{
    return safeFileComponent(postScriptName + " " + characterName, "character");
}

fs::path exportFolder()
{
    fs::path base = paths::runtime();
    if (base.empty())
        base = paths::caches();
    const fs::path folder = base / "export";
    std::error_code ec;
    fs::create_directories(base, ec);
    // A folder someone else made (or a link in its place) is not ours to write into.
    if (!paths::makePrivateFolder(folder))
        raise(ExportError::folderUnavailable, "export folder is not a private folder");
    return folder;
}

fs::path writeFile(const fs::path& folder, const std::string& name, const std::string& data)
{
    const fs::path target = folder / (safeFileComponent(name, "character", 190) + ".svg");
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const fs::path temporary = folder / (".export-" + std::to_string(random()) + ".tmp");
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            raise(ExportError::writeFailed, std::strerror(errno));
        }
        bool ok = writeAllAndSync(fd, data);
        ok = ::close(fd) == 0 && ok;
        if (!ok || ::rename(temporary.c_str(), target.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            raise(ExportError::writeFailed, std::strerror(error));
        }
        return target;
    }
    raise(ExportError::writeFailed, "no temporary name");
}

} // namespace glyphora::CharacterExport
