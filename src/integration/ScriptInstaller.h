#pragma once
// The helper scripts that the program installs into its scripts folder
// ($XDG_DATA_HOME/glyphora/scripts) for running against other programs. So
// far: their removal, one by one or as a list.
//
// Only files directly inside the scripts folder are ever removed: a path
// anywhere else is refused, whatever links or ".." it holds. An installed
// script that is a link is removed itself, never its target.

#include "foundation/Result.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace glyphora {

class ScriptInstaller {
public:
    enum class RemoveError {
        outsideScriptsFolder, // not a file directly inside the scripts folder
        notRemoved,           // the file system refused (missing file, folder, rights)
    };

    using Completion = std::function<void(const Result<Void>& result)>;

    // The program's scripts folder.
    ScriptInstaller();
    // Another folder, for tests.
    explicit ScriptInstaller(std::filesystem::path destination);

    const std::filesystem::path& destination() const { return destination_; }

    // Deletes one installed script. Throws Error<RemoveError> after logging
    // "Could not remove script".
    void remove(const std::filesystem::path& script) const;

    // Removes the scripts in order. The first failure ends the loop and is
    // thrown (the scripts after it stay), and the completion is not called;
    // after the last removal the completion receives success.
    void remove(const std::vector<std::filesystem::path>& scripts, const Completion& completion) const;

    // The same as the continuation of an earlier step (the grant of access to
    // the folder, for example): its error goes to the completion unchanged and
    // nothing is removed; otherwise the first failure or success does. The
    // completion is called exactly once and nothing is thrown.
    void remove(const Result<Void>& earlier, const std::vector<std::filesystem::path>& scripts,
                const Completion& completion) const;

private:
    std::filesystem::path destination_;
};

} // namespace glyphora
