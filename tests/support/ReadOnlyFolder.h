#pragma once
// A folder made read-only for a test, and the immutable flag that does it
// for root.

#include <filesystem>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace glyphora::testing {

// Sets or clears the immutable flag of a file or folder; false when this
// system does not let us.
inline bool setImmutable(const std::filesystem::path& path, bool on)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

// Makes a folder read-only to this process until destroyed: by its mode for a
// user, by the immutable flag for root, whom modes do not stop.
class ReadOnly {
    using Perms = std::filesystem::perms;
    static constexpr auto Replace = std::filesystem::perm_options::replace;

public:
    explicit ReadOnly(std::filesystem::path folder) : folder_(std::move(folder))
    {
        if (::geteuid() != 0) {
            std::filesystem::permissions(folder_, Perms::owner_read | Perms::owner_exec, Replace);
            active_ = true;
        } else {
            active_ = setImmutable(true);
        }
    }
    ~ReadOnly()
    {
        if (!active_)
            return;
        if (::geteuid() != 0)
            std::filesystem::permissions(folder_, Perms::owner_all, Replace);
        else
            setImmutable(false);
    }
    bool active() const { return active_; }

private:
    bool setImmutable(bool on) { return testing::setImmutable(folder_, on); }

    std::filesystem::path folder_;
    bool active_ = false;
};

} // namespace glyphora::testing
