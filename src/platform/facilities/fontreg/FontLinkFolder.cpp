#include "platform/facilities/fontreg/FontLinkFolder.h"

#include "foundation/Error.h"
#include "foundation/TextHelpers.h"
#include "platform/facilities/fontreg/FontPaths.h"
#include "platform/facilities/fontreg/FontRegistryError.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

using RegistryError = FontRegistryError;

// Room for the hash and the separator in a 255-byte file name, with margin.
constexpr std::size_t longestFileName = 200;

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void fail(const fs::path& path, const std::string& problem, int error = 0)
{
    std::string message = path.string() + ": " + problem;
    if (error)
        message += " (" + std::string(std::strerror(error)) + ")";
    raise(RegistryError::linkFailed, message);
}

// The canonical target of one entry of the folder, or empty when the entry
// is not a symbolic link.
fs::path targetOf(int folderFd, const fs::path& folder, const char* name)
{
    struct stat status {};
    if (::fstatat(folderFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
        return {};
    std::error_code error;
    fs::path resolved = fs::canonical(folder / name, error);
    if (!error)
        return resolved;
    // A link whose file is gone: what it names, as text.
    std::string content(PATH_MAX, '\0');
    ssize_t length = ::readlinkat(folderFd, name, content.data(), content.size());
    if (length <= 0)
        return {};
    content.resize(static_cast<std::size_t>(length));
    fs::path named(content);
    if (named.is_relative())
        named = folder / named;
    return fontpaths::canonical(named);
}

} // namespace

FontLinkFolder::FontLinkFolder(fs::path folder, mode_t mode) : folder_(std::move(folder)), mode_(mode) {}

std::string FontLinkFolder::linkName(const fs::path& target)
{
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx",
                  static_cast<unsigned long long>(fontpaths::stableHash(target.native())));
    std::string name = target.filename().native();
    for (char& c : name) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F)
            c = '_';
    }
    if (name.size() > longestFileName) {
        std::string extension = target.extension().native();
        if (extension.size() > 16 || extension.size() >= name.size())
            extension.clear();
        for (char& c : extension)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = '_';
        name = std::string(utf8Prefix(name, longestFileName - extension.size())) + extension;
    }
    return std::string(hash) + "-" + name;
}

void FontLinkFolder::forget()
{
    cached_ = false;
    cachedLinks_.clear();
}

int FontLinkFolder::openFolder(bool create)
{
    if (create) {
        std::error_code error;
        fs::path parent = folder_.parent_path();
        if (!fs::exists(parent, error)) {
            // A parent made for us is as private as the folder.
            fs::create_directories(parent, error);
            if (!error)
                fs::permissions(parent, static_cast<fs::perms>(mode_), error);
        }
        if (error)
            fail(parent, "cannot make the folder", error.value());
        if (::mkdir(folder_.c_str(), mode_) != 0 && errno != EEXIST)
            fail(folder_, "cannot make the folder", errno);
    }
    // Never through a link: the folder must be the real folder of ours.
    int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && !create)
            return -1;
        fail(folder_, "is not a folder the program can use", errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        fail(folder_, "is not a folder of this user");
    }
    return fd;
}

std::map<fs::path, std::vector<std::string>> FontLinkFolder::links()
{
    std::lock_guard guard(mutex_);
    struct stat status {};
    if (::lstat(folder_.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        forget();
        return {};
    }
    if (cached_ && status.st_dev == cachedDevice_ && status.st_ino == cachedInode_ &&
        status.st_mtim.tv_sec == cachedModified_.tv_sec && status.st_mtim.tv_nsec == cachedModified_.tv_nsec)
        return cachedLinks_;

    std::map<fs::path, std::vector<std::string>> links;
    int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        forget();
        return {};
    }
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        forget();
        return {};
    }
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue; // ".", "..", and what fontconfig skips as hidden
        fs::path target = targetOf(::dirfd(dir), folder_, entry->d_name);
        if (!target.empty())
            links[target].emplace_back(entry->d_name);
    }
    ::closedir(dir);
    cached_ = true;
    cachedDevice_ = status.st_dev;
    cachedInode_ = status.st_ino;
    cachedModified_ = status.st_mtim;
    cachedLinks_ = links;
    return links;
}

bool FontLinkFolder::leadsTo(const fs::path& target)
{
    {
        // The name our own link would have: one look, without reading the folder.
        std::error_code error;
        fs::path link = folder_ / linkName(target);
        if (fs::is_symlink(fs::symlink_status(link, error))) {
            Descriptor fd(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (fd.get() >= 0 && targetOf(fd.get(), folder_, link.filename().c_str()) == target)
                return true;
        }
    }
    return links().contains(target);
}

bool FontLinkFolder::link(const fs::path& target)
{
    std::string name = linkName(target);
    std::lock_guard guard(mutex_);
    Descriptor fd(openFolder(true));
    if (::symlinkat(target.c_str(), fd.get(), name.c_str()) == 0) {
        forget();
        return true;
    }
    int error = errno;
    if (error != EEXIST)
        fail(folder_ / name, "cannot make the link", error);
    if (targetOf(fd.get(), folder_, name.c_str()) == target)
        return false;
    fail(folder_ / name, "the link's name is taken by another file");
}

std::size_t FontLinkFolder::unlink(const fs::path& target)
{
    std::vector<std::string> names;
    if (auto all = links(); all.contains(target))
        names = all[target];
    std::lock_guard guard(mutex_);
    int raw = openFolder(false);
    if (raw < 0)
        return 0;
    Descriptor fd(raw);
    std::size_t removed = 0;
    for (const std::string& name : names) {
        // Checked again right before removal: a symbolic link, leading there.
        if (targetOf(fd.get(), folder_, name.c_str()) != target)
            continue;
        if (::unlinkat(fd.get(), name.c_str(), 0) != 0) {
            if (errno == ENOENT)
                continue;
            fail(folder_ / name, "cannot remove the link", errno);
        }
        ++removed;
    }
    forget();
    return removed;
}

} // namespace glyphora
