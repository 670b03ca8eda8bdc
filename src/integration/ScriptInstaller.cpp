#include "integration/ScriptInstaller.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "base/paths/Paths.h"

#include <unistd.h>

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <cstring>
#include <string>

namespace fs = std::filesystem;

namespace glyphora {

namespace {

// Whether the script names a file directly inside the folder: its own name
// is an ordinary one and the folder holding it is the folder itself once
// both are canonical (so "scripts/../x" and links to other folders fail).
bool isDirectlyInside(const fs::path& folder, const fs::path& script)
{
    const fs::path name = script.filename();
    if (name.empty() || name == "." || name == "..")
        return false;
    const auto canonicalFolder = canonicalPath(folder);
    const auto canonicalParent = canonicalPath(script.parent_path());
    return canonicalFolder && canonicalParent && *canonicalFolder == *canonicalParent;
}

} // namespace

ScriptInstaller::ScriptInstaller() : ScriptInstaller(paths::scripts(), paths::resources() / "scripts") {}

ScriptInstaller::ScriptInstaller(fs::path destination, fs::path shipped)
    : destination_(std::move(destination)), shipped_(std::move(shipped))
{
}

std::optional<std::string> ScriptInstaller::sha256(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > maxScriptBytes)
        return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size())) && size > 0)
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    std::size_t length = 0;
    if (EVP_Q_digest(nullptr, "SHA256", nullptr, bytes.data(), bytes.size(), digest.data(), &length) != 1)
        return std::nullopt;
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (std::size_t index = 0; index < length; ++index) {
        text += hex[digest[index] >> 4];
        text += hex[digest[index] & 0xf];
    }
    return text;
}

bool ScriptInstaller::install(const fs::path& from, const fs::path& to) const
{
    // Written beside the helper and renamed over it, so a run never sees half a copy.
    const fs::path partial = destination_ / ("." + to.filename().string() + ".partial");
    std::error_code error;
    fs::remove(partial, error);
    if (!fs::copy_file(from, partial, fs::copy_options::overwrite_existing, error))
        return false;
    fs::permissions(partial, fs::perms::owner_all, fs::perm_options::replace, error);
    if (!error)
        fs::rename(partial, to, error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    return true;
}

std::optional<fs::path> ScriptInstaller::readyScript(const std::string& name) const
{
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        Support::logger().warning({"Not a helper name", name});
        return std::nullopt;
    }
    const fs::path installed = destination_ / name;
    std::error_code error;
    if (!shipped_.empty() && fs::is_regular_file(shipped_ / name, error)) {
        const auto expected = sha256(shipped_ / name);
        if (!expected) {
            Support::logger().warning({"Could not read shipped helper", name});
            return std::nullopt;
        }
        std::error_code ignored;
        fs::create_directories(destination_.parent_path(), ignored);
        const bool folderReady = paths::makePrivateFolder(destination_);
        // A link is never followed into another file: it is replaced.
        const bool current = folderReady && !fs::is_symlink(installed, error) && sha256(installed) == expected &&
                             ::access(installed.c_str(), X_OK) == 0;
        if (!current) {
            Support::logger().info({"Installing helper", name});
            if (!folderReady || !install(shipped_ / name, installed)) {
                Support::logger().warning({"Could not install helper", name, destination_});
                return std::nullopt;
            }
        }
    }
    if (!fs::is_regular_file(installed, error) || ::access(installed.c_str(), R_OK | X_OK) != 0)
        return std::nullopt;
    return installed;
}

void ScriptInstaller::remove(const fs::path& script) const
{
    try {
        if (!isDirectlyInside(destination_, script))
            raise(RemoveError::outsideScriptsFolder, script.string() + " is not in " + destination_.string());
        // unlink() removes a link itself and refuses folders.
        if (::unlink(script.c_str()) != 0)
            raise(RemoveError::notRemoved, script.string() + ": " + std::strerror(errno));
    } catch (const Error<RemoveError>& error) {
        Support::logger().error({"Could not remove script", script, error.what()});
        throw;
    }
}

void ScriptInstaller::remove(const std::vector<fs::path>& scripts, const Completion& completion) const
{
    for (const fs::path& script : scripts)
        remove(script);
    completion(success());
}

void ScriptInstaller::remove(const Result<Void>& earlier, const std::vector<fs::path>& scripts,
                             const Completion& completion) const
{
    if (!isSuccess(earlier)) {
        completion(earlier);
        return;
    }
    try {
        for (const fs::path& script : scripts)
            remove(script);
    } catch (const Error<RemoveError>&) {
        completion(std::current_exception());
        return;
    }
    completion(success());
}

} // namespace glyphora
