#pragma once
// The helper scripts that the program installs into its scripts folder
// ($XDG_DATA_HOME/glyphora/scripts) for running against other programs:
// bringing a helper up to date from the copy that ships with the program
// (<resources>/scripts), and removal, one by one or as a list.
//
// A helper with a shipped copy runs only as that copy: when the installed
// file is missing or its SHA-256 differs (edited, damaged, replaced), the
// shipped copy is written over it first. A helper that does not ship (one the
// user placed) is taken as it stands.
//
// Only files directly inside the scripts folder are ever removed: a path
// anywhere else is refused, whatever links or ".." it holds. An installed
// script that is a link is removed itself, never its target.

#include "foundation/Result.h"

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace glyphora {

class ScriptInstaller {
public:
    enum class RemoveError {
        outsideScriptsFolder, // not a file directly inside the scripts folder
        notRemoved,           // the file system refused (missing file, folder, rights)
    };

    using Completion = std::function<void(const Result<Void>& result)>;

    // The program's scripts folder, filled from <resources>/scripts.
    ScriptInstaller();
    // Other folders, for tests.
    explicit ScriptInstaller(std::filesystem::path destination, std::filesystem::path shipped = {});

    const std::filesystem::path& destination() const { return destination_; }
    const std::filesystem::path& shipped() const { return shipped_; }

    // The helper `name` (a plain file name) ready to run: the shipped copy is
    // installed first when the installed one is missing or differs from it.
    // None, after a logged warning, when the name is not a plain file name,
    // the copy fails, or no readable and executable helper is left.
    std::optional<std::filesystem::path> readyScript(const std::string& name) const;

    // The SHA-256 of a file's bytes as 64 lower-case hex digits; none when
    // it cannot be read or is larger than maxScriptBytes.
    static std::optional<std::string> sha256(const std::filesystem::path& file);
    static constexpr std::uintmax_t maxScriptBytes = 16 * 1024 * 1024;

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
    bool install(const std::filesystem::path& from, const std::filesystem::path& to) const;

    std::filesystem::path destination_;
    std::filesystem::path shipped_;
};

} // namespace glyphora
