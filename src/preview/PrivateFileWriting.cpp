#include "preview/PrivateFileWriting.h"

#include <cerrno>
#include <unistd.h>

namespace glyphora {

bool writeAllAndSync(int fd, std::string_view data)
{
    size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return ::fsync(fd) == 0;
}

} // namespace glyphora
