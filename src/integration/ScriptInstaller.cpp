#include "integration/ScriptInstaller.h"

#include "foundation/Error.h"
#include "foundation/FileSystemHelpers.h"
#include "foundation/LogWrapper.h"
#include "foundation/Support.h"
#include "platform/paths/Paths.h"

#include <unistd.h>

#include <cerrno>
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

ScriptInstaller::ScriptInstaller() : ScriptInstaller(paths::scripts()) {}

ScriptInstaller::ScriptInstaller(fs::path destination) : destination_(std::move(destination)) {}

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
