#pragma once
// Launch at login on the desktop: an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/<name>.desktop, that starts the program with
// "--background". The program it starts is the one the installed desktop
// entry starts (its Exec, so that the login and the applications menu start
// the same program, wherever the build it was enabled from lies), else the
// running executable by its absolute path. The entry is written atomically
// (temporary file + rename) and only ever inside the autostart folder. An
// entry the user switched off (Hidden=true) reads as not registered. Any thread.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphora::desktop {

class LoginItem {
public:
    enum class Status { notRegistered, enabled };

    // A failed register or unregister; the message says what the file system answered.
    class Failure : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // The program's desktop entry id: the installed entry's file name, and the autostart entry's.
    static constexpr const char* defaultFileName = "com.tallowmere.glyphora.desktop";

    // The program's own entry, for installedProgram(applicationFolders()),
    // else the running executable.
    LoginItem();
    // An entry in `autostartFolder` that starts `executable`: a path (made
    // absolute), or a bare program name that the session finds on its PATH,
    // as it does for an installed entry that names one.
    LoginItem(std::filesystem::path autostartFolder, std::filesystem::path executable,
              std::string fileName = defaultFileName);

    // $XDG_CONFIG_HOME/autostart
    static std::filesystem::path defaultFolder();
    // Where installed desktop entries lie, by precedence: $XDG_DATA_HOME/applications,
    // then applications/ in each of $XDG_DATA_DIRS.
    static std::vector<std::filesystem::path> applicationFolders();
    // The program that the first entry named `fileName` in the folders starts;
    // none when there is no such entry, when it is hidden (deleted, for the
    // desktop) or when its Exec names no program.
    static std::optional<std::filesystem::path> installedProgram(const std::vector<std::filesystem::path>& folders,
                                                                 const std::string& fileName = defaultFileName);
    // The program of an entry's Exec value: its first argument with the
    // format's escapes and quoting undone; none when there is none.
    static std::optional<std::string> programOfExec(const std::string& value);

    std::filesystem::path entryFile() const { return folder_ / fileName_; }
    Status status() const;
    // Writes the entry; throws Failure.
    void registerItem();
    // Removes the entry (nothing to do when there is none); throws Failure.
    void unregisterItem();

    // The Exec line of the entry for a program at `executable`: the path
    // quoted and escaped as the desktop entry format asks, then "--background".
    static std::string execLine(const std::filesystem::path& executable);

private:
    std::filesystem::path folder_;
    std::filesystem::path executable_;
    std::string fileName_;
};

} // namespace glyphora::desktop
