#include "exchange/WellKnownFolders.h"

#include "base/paths/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace glyphora::exchange {

const std::optional<std::filesystem::path>& realHomeDirectory()
{
    static const std::optional<std::filesystem::path> home = [] () -> std::optional<std::filesystem::path> {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd entry{};
        passwd* found = nullptr;
        while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
            buffer.resize(buffer.size() * 2);
        if (!found || !found->pw_dir || found->pw_dir[0] == '\0')
            return std::nullopt;
        return std::filesystem::path(found->pw_dir);
    }();
    return home;
}

const std::filesystem::path& userFontsDirectory()
{
    static const std::filesystem::path folder = paths::dataHome() / "fonts" / "";
    return folder;
}

} // namespace glyphora::exchange
