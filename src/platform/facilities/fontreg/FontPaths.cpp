#include "platform/facilities/fontreg/FontPaths.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace glyphora::fontpaths {

fs::path canonical(const fs::path& path)
{
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error)
        absolute = path;
    fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error)
        return absolute.lexically_normal();
    // weakly_canonical keeps a trailing separator of its input.
    if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path())
        resolved = resolved.parent_path();
    return resolved;
}

bool isBelow(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin();
    auto f = folder.begin();
    for (; f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue; // a trailing separator of the folder
        if (p == path.end() || *p != *f)
            return false;
    }
    for (; p != path.end(); ++p)
        if (!p->empty())
            return true;
    return false;
}

bool userCanWrite(const fs::path& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0)
        return false;
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY))
        return false;
    if (::access(folder.c_str(), W_OK) != 0)
        return false;
    uid_t user = ::geteuid();
    if (status.st_uid == user)
        return (status.st_mode & S_IWUSR) != 0;
    bool inGroup = status.st_gid == ::getegid();
    if (!inGroup) {
        int count = ::getgroups(0, nullptr);
        if (count > 0) {
            std::vector<gid_t> groups(static_cast<std::size_t>(count));
            count = ::getgroups(count, groups.data());
            for (int i = 0; i < count && !inGroup; ++i)
                inGroup = groups[static_cast<std::size_t>(i)] == status.st_gid;
        }
    }
    if (inGroup)
        return (status.st_mode & S_IWGRP) != 0;
    return (status.st_mode & S_IWOTH) != 0;
}

std::vector<fs::path> packageManagedFolders(const std::vector<fs::path>& folders, const fs::path& dpkgInfo)
{
    static std::mutex guard;
    static std::map<std::pair<fs::path, fs::path>, bool> known;
    std::lock_guard lock(guard);

    std::error_code error;
    const bool hasDatabase = fs::is_directory(dpkgInfo, error);
    std::map<std::string, bool*> wanted;
    for (const fs::path& folder : folders) {
        auto [entry, added] = known.try_emplace({dpkgInfo, folder}, false);
        if (!added || folder == "/usr/local" || isBelow(folder, "/usr/local"))
            continue;
        if (!hasDatabase)
            entry->second = isBelow(folder, "/usr");
        else
            wanted.emplace(folder.string(), &entry->second);
    }
    if (!wanted.empty()) {
        std::size_t left = wanted.size();
        for (fs::directory_iterator it(dpkgInfo, error), end; !error && it != end && left > 0; it.increment(error)) {
            if (it->path().extension() != ".list")
                continue;
            std::ifstream list(it->path());
            for (std::string line; left > 0 && std::getline(list, line);) {
                // A folder is listed with or without a final separator.
                while (line.size() > 1 && line.back() == '/')
                    line.pop_back();
                if (auto found = wanted.find(line); found != wanted.end() && !*found->second) {
                    *found->second = true;
                    --left;
                }
            }
        }
    }

    std::vector<fs::path> managed;
    for (const fs::path& folder : folders)
        if (known[{dpkgInfo, folder}])
            managed.push_back(folder);
    return managed;
}

bool fitsConfiguration(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            // XML 1.0 allows tab, line feed and carriage return only, and
            // fontconfig would not keep them in a path anyway.
            if (byte < 0x20 || byte == 0x7F)
                return false;
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t scalar = 0;
        if ((byte & 0xE0) == 0xC0) {
            length = 2;
            scalar = byte & 0x1F;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3;
            scalar = byte & 0x0F;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4;
            scalar = byte & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            scalar = (scalar << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (scalar < smallest[length] || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF) ||
            scalar == 0xFFFE || scalar == 0xFFFF)
            return false;
        i += length;
    }
    return true;
}

std::uint64_t stableHash(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

} // namespace glyphora::fontpaths
