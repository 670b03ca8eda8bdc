#pragma once
// ZIP archives made at test time with libzip: entries with any name, stored or
// deflated, and entries whose Unix type is a link or a device.

#include <zip.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::testing {

struct ZipEntrySpec {
    std::string name;
    std::string content;
    mode_t type = S_IFREG;  // S_IFLNK, S_IFCHR … to make a hostile entry
    bool stored = false;    // no compression (so tests can find the bytes)
};

inline void writeZip(const std::filesystem::path& path, const std::vector<ZipEntrySpec>& entries)
{
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw std::runtime_error("zip_open failed");
    for (const ZipEntrySpec& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        const bool directory = !entry.name.empty() && entry.name.back() == '/';
        zip_int64_t index = directory ? zip_dir_add(archive, entry.name.substr(0, entry.name.size() - 1).c_str(),
                                                    ZIP_FL_ENC_RAW)
                                      : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_RAW);
        if (directory)
            zip_source_free(source);
        if (index < 0)
            throw std::runtime_error("zip add failed: " + entry.name + ": " + zip_strerror(archive));
        if (entry.stored)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        const mode_t mode = (directory ? S_IFDIR | 0755 : entry.type | 0644);
        zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);
    }
    if (zip_close(archive) != 0) {
        std::string message = zip_strerror(archive);
        zip_discard(archive);
        throw std::runtime_error("zip_close failed: " + message);
    }
}

inline std::string readWholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void writeWholeFile(const std::filesystem::path& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Every path below `folder`, relative, sorted (folders end in "/").
inline std::vector<std::string> listTree(const std::filesystem::path& folder)
{
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        std::string relative = std::filesystem::relative(item.path(), folder).string();
        paths.push_back(item.is_directory() ? relative + "/" : relative);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace glyphora::testing
