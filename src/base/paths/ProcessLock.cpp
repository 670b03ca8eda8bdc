#include "base/paths/ProcessLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace glyphora {

ProcessLock::ProcessLock(std::filesystem::path file) : file_(std::move(file)) {}

ProcessLock::~ProcessLock() { release(); }

ProcessLock::State ProcessLock::tryLock()
{
    if (state_ == State::held)
        return state_;
    failure_.clear();
    if (fd_ < 0) {
        // O_NONBLOCK: a pipe put in the file's place must not hold the start
        // until someone writes to it. O_NOFOLLOW: a link is never followed
        // out of our folder.
        fd_ = ::open(file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        if (fd_ < 0) {
            failure_ = std::strerror(errno);
            return state_ = State::failed;
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
            failure_ = "not a regular file";
            ::close(fd_);
            fd_ = -1;
            return state_ = State::failed;
        }
    }
    int result;
    do
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return state_ = State::held;
    if (errno == EWOULDBLOCK)
        return state_ = State::heldElsewhere;
    failure_ = std::strerror(errno);
    return state_ = State::failed;
}

void ProcessLock::release()
{
    if (fd_ >= 0) {
        // Closing the only descriptor of the description ends its lock.
        ::close(fd_);
        fd_ = -1;
    }
    state_ = State::free;
}

} // namespace glyphora
